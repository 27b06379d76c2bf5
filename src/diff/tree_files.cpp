#include "diff/tree_files.h"

#include <unordered_map>
#include <utility>

namespace hushtally::diff {

util::Result<std::vector<std::optional<std::string>>, GitError> files_at(
    const GitRepo& repo, std::string_view revision,
    const std::vector<std::string>& paths) {
  std::vector<std::optional<std::string>> contents(paths.size());
  if (paths.empty()) return contents;
  std::vector<std::string> args = {"ls-tree", "-z", "--full-tree",
                                   std::string(revision), "--"};
  args.insert(args.end(), paths.begin(), paths.end());
  auto listing = run_git(repo, args);
  if (!listing.ok()) return util::fail(std::move(listing.error()));
  // "<mode> <type> <id>\t<path>\0" for each path the tree holds.
  std::unordered_map<std::string, std::string> ids;
  std::string_view rest = listing.value();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    const std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t tab = entry.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view head = entry.substr(0, tab);
    // Regular files only: a link's blob is where it points, not a file.
    if (!head.starts_with("100644 blob ") &&
        !head.starts_with("100755 blob ")) {
      continue;
    }
    ids.emplace(std::string(entry.substr(tab + 1)),
                std::string(head.substr(12)));
  }
  std::vector<std::string> wanted;
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto found = ids.find(paths[i]);
    if (found == ids.end()) continue;
    wanted.push_back(found->second);
    places.push_back(i);
  }
  auto blobs = read_blobs(repo, wanted);
  if (!blobs.ok()) return util::fail(std::move(blobs.error()));
  for (std::size_t k = 0; k < places.size(); ++k) {
    contents[places[k]] = std::move(blobs.value()[k]);
  }
  return contents;
}

}  // namespace hushtally::diff
