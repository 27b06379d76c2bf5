#include "diff/collect.h"

#include <filesystem>
#include <system_error>

#include "diff/classify.h"
#include "diff/select.h"
#include "scan/language.h"
#include "scan/paths.h"

namespace hushtally::diff {
namespace {

bool any_new_lines(const std::vector<Hunk>& hunks) {
  for (const Hunk& hunk : hunks) {
    if (hunk.new_lines) return true;
  }
  return false;
}

// Read as the walk reads a tree: regular files only, never through a link.
// A change can add a link to any file on the machine, and its lines would
// end up in the report's excerpts.
bool is_regular_file(const model::NativePath& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() ==
         std::filesystem::file_type::regular;
}

}  // namespace

util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths,
    const std::optional<std::string>& diff_base) {
  auto opened = GitRepo::open(".", diff_base);
  if (!opened.ok()) return util::fail<CollectError>(opened.error());
  const GitRepo& repo = opened.value().repo;
  const DiffBase& base = opened.value().base;

  auto list = changed_files(repo, base);
  if (!list.ok()) return util::fail<CollectError>(list.error());

  ChangedCollection collection;
  for (std::string& path : list.value().invalid_paths) {
    collection.early_errors.push_back(model::ScanError{
        std::move(path), "path is not valid UTF-8, so it cannot be scanned"});
  }

  auto selected = select_changed(paths, list.value().files);
  if (!selected.ok()) {
    return util::fail<CollectError>(selected.error());
  }

  for (const ChangedFile& file : selected.value()) {
    // Deleted by the change, a link or a special file, or nothing any tool
    // reads: no git run for it.
    if (!is_regular_file(file.path)) continue;
    if (scan::detect_language(file.path) == model::Language::other) continue;
    auto file_hunks = hunks(repo, base, file);
    if (!file_hunks.ok()) {
      return util::fail<CollectError>(file_hunks.error());
    }
    if (!any_new_lines(file_hunks.value())) continue;
    collection.diff_map.insert_or_assign(
        scan::path_text(file.path),
        FileDiff{std::move(file_hunks.value()), old_file(repo, file)});
    collection.files.push_back(file.path);
  }
  return collection;
}

void narrow_to_change(model::Report& report, const DiffMap& diff_map,
                      const std::vector<model::Tool>& tools) {
  retain_touching(report.ignores, diff_map);
  classify(report.ignores, diff_map, tools);
}

}  // namespace hushtally::diff
