#include "history/history.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "configs/table.h"
#include "history/blobs.h"
#include "history/cache.h"
#include "history/select.h"
#include "scan/language.h"
#include "scan/paths.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

constexpr std::uint32_t k_none = UINT32_MAX;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t bucket_of(std::int64_t time, Every::Unit unit) {
  const std::int64_t day = floor_div(time, 86400);
  // 1970-01-01 was a Thursday: three days on, a Monday starts week 1.
  return unit == Every::Unit::week ? floor_div(day + 3, 7) : day;
}

// A change of a commit, as the run sees it: the file it touched and the
// blob it holds now (k_none: nothing to scan).
struct Change {
  std::uint32_t path = 0;
  std::uint32_t key = k_none;
};

struct CommitPoint {
  std::string id;
  std::string date;
  std::int64_t time = 0;
  std::vector<Change> changes;
  bool is_point = false;
};

// A path of the trees, and the files a walk reads it as.
struct PathEntry {
  std::optional<model::Language> language;
  std::vector<std::uint32_t> files;  // numbers in the TreeTally
  // The tool's configuration file it is, if any, and then the directory it
  // stands in ("" or ending in '/') and the blob it holds now (empty: none),
  // since a file coming or going beside it changes who reads it.
  const configs::ConfigFileKind* config = nullptr;
  std::string directory;
  std::string blob;
};

static_assert(
    [] {
      for (const configs::ConfigFileKind& kind : configs::k_config_files) {
        if (kind.tools.size() > 32) return false;
      }
      return std::size(configs::k_config_files) < UINT16_MAX;
    }(),
    "a blob key numbers the configuration rows and their tools");

std::string_view directory_of(std::string_view top_path) {
  const std::size_t slash = top_path.rfind('/');
  return slash == std::string_view::npos ? std::string_view()
                                         : top_path.substr(0, slash + 1);
}

std::string_view name_of(std::string_view top_path) {
  return top_path.substr(directory_of(top_path).size());
}

// Turns the commits' entries into changes of numbered paths and blob keys,
// dropping the paths no walk reads.
class Index {
 public:
  // `configs`: the tools whose configuration files are read (none with
  // --no-config-suppressions).
  Index(const std::vector<Root>& roots, const scan::WalkFilters& filters,
        const configs::ToolMask& configs, TreeTally& tally)
      : roots_(roots),
        filters_(filters),
        configs_(configs),
        tally_(tally),
        held_(roots.size(), false) {}

  // The changes a commit's `entries` make, into `changes`; their blob ids
  // are taken, not copied.
  void changes_of(std::vector<TreeEntry>& entries,
                  std::vector<Change>& changes) {
    // Which files stand beside a configuration file decides which tools
    // read it: the whole commit's first.
    std::vector<std::string_view> moved;  // directories where one came or went
    if (!configs_.empty()) {
      for (const TreeEntry& entry : entries) note_winner(entry, moved);
    }
    for (TreeEntry& entry : entries) {
      if (auto change = change_of(entry)) changes.push_back(*change);
    }
    for (const std::string_view directory : moved) {
      const auto found = yielding_.find(std::string(directory));
      if (found == yielding_.end()) continue;
      for (const std::uint32_t id : found->second) {
        if (!paths_[id].blob.empty()) changes.push_back(Change{id, key_of(id)});
      }
    }
  }

  std::size_t key_count() const { return keys_.size(); }
  const BlobKey& key(std::uint32_t id) const { return *keys_[id]; }
  // The path each key was first seen at.
  std::uint32_t path_of(std::uint32_t key) const { return key_paths_[key]; }
  const PathEntry& path(std::uint32_t id) const { return paths_[id]; }
  std::size_t path_count() const { return paths_.size(); }

  // The first given path that held nothing in any tree, if one did not.
  std::optional<std::string> idle_root() const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
      if (!held_[i]) return roots_[i].given;
    }
    return std::nullopt;
  }

 private:
  // The change `entry` makes.
  std::optional<Change> change_of(TreeEntry& entry) {
    const auto [found, added] = path_ids_.try_emplace(
        entry.path, static_cast<std::uint32_t>(paths_.size()));
    if (added) read_path(entry.path, found->second);
    const std::uint32_t id = found->second;
    PathEntry& path = paths_[id];
    if (path.files.empty()) return std::nullopt;
    if (entry.kind != EntryKind::regular_file || !path.language) {
      path.blob.clear();
      return Change{id, k_none};
    }
    if (path.config != nullptr) {
      path.blob = std::move(entry.blob);
      return Change{id, key_of(id)};
    }
    return Change{id,
                  key_id(BlobKey{std::move(entry.blob), *path.language}, id)};
  }

  // The number of `wanted`, first seen at the path `path`.
  std::uint32_t key_id(BlobKey&& wanted, std::uint32_t path) {
    const auto [key, new_key] = key_ids_.try_emplace(
        std::move(wanted), static_cast<std::uint32_t>(keys_.size()));
    if (new_key) {
      keys_.push_back(&key->first);
      key_paths_.push_back(path);
    }
    return key->second;
  }

  // The key of the configuration file `id` as it stands now: its blob, read
  // by the tools of the run that no file beside it takes from it.
  std::uint32_t key_of(std::uint32_t id) {
    const PathEntry& path = paths_[id];
    const configs::ToolMask reading = configs::tools_reading(
        *path.config, configs_, [&](std::string_view winner) {
          std::string sibling = path.directory;
          sibling += winner;
          return winners_.contains(sibling);
        });
    BlobKey key{path.blob, *path.language,
                static_cast<std::uint16_t>(
                    1 + (path.config - std::begin(configs::k_config_files)))};
    for (std::size_t i = 0; i < path.config->tools.size(); ++i) {
      if (reading.contains(path.config->tools[i].tool)) {
        key.config_tools |= 1U << i;
      }
    }
    return key_id(std::move(key), id);
  }

  // Keeps `winners_` as the tree stands once `entry` is in, and notes the
  // directory of a file that came or went there.
  void note_winner(const TreeEntry& entry,
                   std::vector<std::string_view>& moved) {
    if (!configs::is_winning_name(name_of(entry.path))) return;
    const bool was = entry.before_kind != EntryKind::none;
    const bool is = entry.kind != EntryKind::none;
    if (is) {
      winners_.insert(entry.path);
    } else {
      winners_.erase(entry.path);
    }
    const std::string_view directory = directory_of(entry.path);
    if (was != is &&
        std::find(moved.begin(), moved.end(), directory) == moved.end()) {
      moved.push_back(directory);
    }
  }

  void read_path(const std::string& top_path, std::uint32_t id) {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
      if (!held_[i]) held_[i] = holds(roots_[i], top_path);
    }
    PathEntry entry;
    const std::vector<model::NativePath> walked =
        walked_paths(top_path, roots_, filters_);
    if (!walked.empty()) {
      entry.language = language_class(walked.front());
      entry.config =
          configs_.empty() ? nullptr : configs::config_kind_of(walked.front());
    }
    if (entry.config != nullptr) {
      // Read whole, whatever its name says of a language, as the walk does.
      entry.language = scan::language_of(walked.front());
      entry.directory = directory_of(top_path);
      if (std::any_of(entry.config->tools.begin(), entry.config->tools.end(),
                      [](const configs::ConfigTool& tool) {
                        return !tool.yields_to.empty();
                      })) {
        yielding_[entry.directory].push_back(id);
      }
    }
    for (const model::NativePath& native : walked) {
      entry.files.push_back(tally_.add_file(scan::path_text(native)));
    }
    paths_.push_back(std::move(entry));
  }

  const std::vector<Root>& roots_;
  const scan::WalkFilters& filters_;
  const configs::ToolMask& configs_;
  TreeTally& tally_;
  // The paths of the tree now whose names win over a file beside them.
  std::unordered_set<std::string> winners_;
  // The configuration files some file beside them may win over, by the
  // directory they stand in.
  std::unordered_map<std::string, std::vector<std::uint32_t>> yielding_;
  std::vector<bool> held_;
  std::vector<PathEntry> paths_;
  std::unordered_map<std::string, std::uint32_t> path_ids_;
  // The keys by number, held by the map (whose keys never move).
  std::vector<const BlobKey*> keys_;
  std::vector<std::uint32_t> key_paths_;
  std::unordered_map<BlobKey, std::uint32_t, BlobKeyHash> key_ids_;
};

// Goes through the commits oldest first, and at each point hands `visit`
// every path changed since the last point with the key it holds now.
template <typename Visit>
void replay(const std::vector<CommitPoint>& commits, std::size_t paths,
            Visit visit) {
  std::vector<std::uint32_t> current(paths, k_none);
  std::vector<bool> dirty(paths, false);
  std::vector<std::uint32_t> touched;
  for (const CommitPoint& commit : commits) {
    for (const Change& change : commit.changes) {
      current[change.path] = change.key;
      if (!dirty[change.path]) {
        dirty[change.path] = true;
        touched.push_back(change.path);
      }
    }
    if (!commit.is_point) continue;
    for (const std::uint32_t path : touched) {
      visit(path, current[path]);
      dirty[path] = false;
    }
    touched.clear();
    visit.point(commit);
  }
}

diff::GitError path_error(std::string message, std::string hint) {
  return diff::GitError{diff::GitErrorKind::failed, std::move(message),
                        std::move(hint)};
}

}  // namespace

util::Result<Every, std::string> parse_every(std::string_view text) {
  if (text == "day") return Every{Every::Unit::day, 1};
  if (text == "week") return Every{Every::Unit::week, 1};
  std::uint32_t count = 0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
      count == 0) {
    return util::fail(
        std::string("expected a count of commits (10), day or week"));
  }
  return Every{Every::Unit::commits, count};
}

std::vector<bool> points_of(const std::vector<std::int64_t>& times,
                            const Every& every) {
  const std::size_t n = times.size();
  std::vector<bool> points(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 == n) {
      points[i] = true;
    } else if (every.unit == Every::Unit::commits) {
      points[i] = (n - 1 - i) % every.count == 0;
    } else {
      points[i] = bucket_of(times[i], every.unit) !=
                  bucket_of(times[i + 1], every.unit);
    }
  }
  return points;
}

util::Result<HistoryReport, diff::GitError> read_suppression_history(
    const HistoryOptions& options) {
  const diff::GitRepo repo;
  auto place = locate(repo);
  if (!place.ok()) return util::fail(std::move(place.error()));
  auto roots = place_roots(options.paths, place.value());
  if (!roots.ok()) {
    return util::fail(
        path_error(roots.error() + " is outside the repository's work tree",
                   "pass paths inside the work tree, or run --history from "
                   "the repository they are in"));
  }
  auto read = read_history(repo, options.spec);
  if (!read.ok()) return util::fail(std::move(read.error()));
  std::vector<Commit>& logged = read.value();

  std::vector<std::int64_t> times;
  times.reserve(logged.size());
  for (const Commit& commit : logged) times.push_back(commit.author_time);
  const std::vector<bool> is_point = points_of(times, options.every);

  TreeTally tally(options.tally);
  const configs::ToolMask configs =
      options.filters.configs == tools::ConfigFiles::read
          ? configs::mask_of(tools::select_tools(options.tally.selection))
          : configs::ToolMask{};
  Index index(roots.value(), options.filters, configs, tally);
  std::vector<CommitPoint> commits;
  commits.reserve(logged.size());
  for (std::size_t i = 0; i < logged.size(); ++i) {
    Commit& commit = logged[i];
    CommitPoint point{std::move(commit.id),
                      std::move(commit.author_date),
                      commit.author_time,
                      {},
                      is_point[i]};
    index.changes_of(commit.changes, point.changes);
    commit.changes = {};
    commits.push_back(std::move(point));
  }
  logged.clear();
  if (auto idle = index.idle_root()) {
    return util::fail(path_error(
        scan::path_text(*idle) + " names nothing in these commits",
        "pass paths the history holds, or omit them to read the whole tree"));
  }

  // The blobs some point holds, each once: from the cache when it has them,
  // the rest from git.
  const std::size_t key_count = index.key_count();
  std::vector<bool> needed(key_count, false);
  struct Need {
    std::vector<bool>& needed;
    void operator()(std::uint32_t, std::uint32_t key) {
      if (key != k_none) needed[key] = true;
    }
    void point(const CommitPoint&) {}
  };
  replay(commits, index.path_count(), Need{needed});

  HistoryReport history;
  std::optional<BlobCache> cache;
  if (options.cache_directory) {
    cache = BlobCache::open(*options.cache_directory, cache_version(),
                            options.threads);
  }
  std::vector<const BlobResult*> results(key_count, nullptr);
  std::vector<BlobKey> requests;
  std::vector<std::uint32_t> requested;
  std::vector<std::uint32_t> groups;  // a file's versions are read together
  for (std::uint32_t key = 0; key < key_count; ++key) {
    if (!needed[key]) continue;
    results[key] = cache ? cache->find(index.key(key)) : nullptr;
    if (results[key] != nullptr) continue;
    requests.push_back(index.key(key));
    requested.push_back(key);
    groups.push_back(index.path_of(key));
  }
  auto scanned = scan_blobs(repo, requests, groups, options.threads);
  if (!scanned.ok()) return util::fail(std::move(scanned.error()));
  for (std::size_t i = 0; i < requested.size(); ++i) {
    if (cache) cache->add(requests[i], scanned.value()[i]);
    results[requested[i]] = &scanned.value()[i];
  }
  if (cache) {
    if (auto problem = cache->save()) {
      history.warnings.push_back("the history cache is not kept: " + *problem);
    }
  }

  struct Count {
    const Index& index;
    TreeTally& tally;
    const std::vector<const BlobResult*>& results;
    std::vector<Point>& points;
    void operator()(std::uint32_t path, std::uint32_t key) {
      const BlobResult* result = key == k_none ? nullptr : results[key];
      for (const std::uint32_t file : index.path(path).files) {
        tally.set(file, result);
      }
    }
    void point(const CommitPoint& commit) {
      points.push_back(tally.point(commit.id, commit.date, commit.time));
    }
  };
  replay(commits, index.path_count(),
         Count{index, tally, results, history.points});
  history.commits = commits.size();
  history.rule_moves = tally.rule_moves();
  history.directory_moves = tally.directory_moves();
  history.errors = tally.errors();
  std::reverse(history.points.begin(), history.points.end());
  return history;
}

}  // namespace hushtally::history
