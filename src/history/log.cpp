#include "history/log.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <thread>
#include <unordered_map>
#include <utility>

#include "util/text.h"

namespace hushtally::history {
namespace {

constexpr std::string_view k_commit_prefix = "commit ";

bool is_object_id(std::string_view id) {
  return (id.size() == 40 || id.size() == 64) &&
         std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The pieces of `text` between single spaces.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    words.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

std::optional<std::int64_t> read_seconds(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A regular file's mode, with or without its executable bits; a mode of
// zeros is no entry at all.
EntryKind kind_of_mode(std::string_view mode) {
  if (mode == "100644" || mode == "100755") return EntryKind::regular_file;
  if (mode.find_first_not_of('0') == std::string_view::npos) {
    return EntryKind::none;
  }
  return EntryKind::other;
}

bool is_mode(std::string_view mode) {
  return mode.size() == 6 && std::all_of(mode.begin(), mode.end(), [](char c) {
           return c >= '0' && c <= '7';
         });
}

std::string shown(std::string_view text) {
  return util::quote_literal(util::lossy_utf8(text.substr(0, 120)));
}

}  // namespace

void LogReader::fail(std::string detail) {
  if (!error_) error_ = std::move(detail);
}

void LogReader::feed(std::string_view piece) {
  while (!piece.empty() && !error_) {
    const std::size_t nul = piece.find('\0');
    if (nul == std::string_view::npos) {
      pending_ += piece;
      return;
    }
    if (pending_.empty()) {
      read_field(piece.substr(0, nul));
    } else {
      pending_.append(piece.data(), nul);
      const std::string field = std::move(pending_);
      pending_.clear();
      read_field(field);
    }
    piece.remove_prefix(nul + 1);
  }
}

// Fields end at NUL bytes: a commit's header, then for each entry it
// changed a record (git puts a line feed before the first) and its path.
void LogReader::read_field(std::string_view field) {
  if (record_) {
    record_->path = model::NativePath(field);
    commits_.back().changes.push_back(std::move(*record_));
    record_.reset();
    return;
  }
  if (field.starts_with('\n')) field.remove_prefix(1);
  if (field.starts_with(k_commit_prefix)) {
    read_header(field.substr(k_commit_prefix.size()));
    return;
  }
  // ":<old mode> <new mode> <old id> <new id> <status>"
  const std::vector<std::string_view> words =
      field.starts_with(':') ? words_of(field.substr(1))
                             : std::vector<std::string_view>{};
  if (commits_.empty() || words.size() != 5 || !is_mode(words[0]) ||
      !is_mode(words[1]) || !is_object_id(words[2]) ||
      !is_object_id(words[3]) || words[4].size() != 1) {
    fail("unreadable field " + shown(field));
    return;
  }
  TreeEntry& record = record_.emplace();
  record.kind = words[4] == "D" ? EntryKind::none : kind_of_mode(words[1]);
  if (record.kind == EntryKind::regular_file) record.blob = words[3];
  record.before_kind = kind_of_mode(words[0]);
  if (record.before_kind == EntryKind::regular_file) {
    record.before_blob = words[2];
  }
}

// "<id> <author time> <commit time> <author date> <parents...>"
void LogReader::read_header(std::string_view text) {
  const std::vector<std::string_view> words = words_of(text);
  const auto author_time =
      words.size() >= 4 ? read_seconds(words[1]) : std::nullopt;
  const auto commit_time =
      words.size() >= 4 ? read_seconds(words[2]) : std::nullopt;
  if (!author_time || !commit_time || !is_object_id(words[0]) ||
      words[3].empty()) {
    fail("unreadable commit header " + shown(text));
    return;
  }
  Commit commit;
  commit.id = std::string(words[0]);
  commit.author_time = *author_time;
  commit.commit_time = *commit_time;
  commit.author_date = std::string(words[3]);
  for (std::size_t i = 4; i < words.size(); ++i) {
    if (words[i].empty()) continue;  // %P of a commit without parents
    if (!is_object_id(words[i])) {
      fail("unreadable parent in commit header " + shown(text));
      return;
    }
    commit.parents.emplace_back(words[i]);
  }
  commits_.push_back(std::move(commit));
}

util::Result<std::vector<Commit>, std::string> LogReader::finish() {
  if (!error_ && !pending_.empty()) fail("the output ends inside a field");
  if (!error_ && record_) fail("the last record names no path");
  if (error_) return util::fail(std::move(*error_));
  return std::move(commits_);
}

util::Result<std::vector<TreeEntry>, std::string> read_tree(
    std::string_view output) {
  std::vector<TreeEntry> entries;
  while (!output.empty()) {
    const std::size_t nul = output.find('\0');
    if (nul == std::string_view::npos) {
      return util::fail(std::string("the output ends inside an entry"));
    }
    const std::string_view line = output.substr(0, nul);
    output.remove_prefix(nul + 1);
    // "<mode> <type> <id>\t<path>"
    const std::size_t tab = line.find('\t');
    const std::vector<std::string_view> words =
        words_of(line.substr(0, tab == std::string_view::npos ? 0 : tab));
    if (tab == std::string_view::npos || words.size() != 3 ||
        !is_mode(words[0]) || !is_object_id(words[2])) {
      return util::fail("unreadable entry " + shown(line));
    }
    TreeEntry entry{
        model::NativePath(line.substr(tab + 1)), kind_of_mode(words[0]), {}};
    if (entry.kind == EntryKind::regular_file) entry.blob = words[2];
    entries.push_back(std::move(entry));
  }
  return entries;
}

util::Result<HistorySpec, std::string> parse_history_spec(
    std::string_view text) {
  HistorySpec spec;
  if (text.empty()) return util::fail(std::string("the value is empty"));
  // A revision that starts with '-' would reach git as an option.
  const auto refused = [](std::string_view revision) {
    return !revision.empty() && revision.front() == '-';
  };
  if (const std::size_t dots = text.find(".."); dots != std::string::npos) {
    if (text.substr(dots + 2).starts_with('.')) {
      return util::fail(std::string(
          "a history follows one line of commits: write A..B, not A...B"));
    }
    const std::string_view start = text.substr(0, dots);
    const std::string_view end = text.substr(dots + 2);
    if (refused(start) || refused(end)) {
      return util::fail(std::string("a revision cannot begin with '-'"));
    }
    spec.start = start.empty() ? "HEAD" : std::string(start);
    spec.end = end.empty() ? "HEAD" : std::string(end);
    return spec;
  }
  const std::size_t at = text.find('@');
  const std::string_view digits = text.substr(0, at);
  std::uint32_t count = 0;
  const auto [ptr, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (digits.empty() || ec != std::errc() ||
      ptr != digits.data() + digits.size() || count == 0) {
    return util::fail(
        std::string("expected a count of commits (200), a count and a revision "
                    "(200@main) or a range (v1.0..main)"));
  }
  spec.count = count;
  if (at != std::string_view::npos) {
    const std::string_view end = text.substr(at + 1);
    if (end.empty()) return util::fail(std::string("no revision after '@'"));
    if (refused(end)) {
      return util::fail(std::string("a revision cannot begin with '-'"));
    }
    spec.end = std::string(end);
  }
  return spec;
}

namespace {

diff::GitError history_error(std::string message) {
  return diff::GitError{diff::GitErrorKind::failed, std::move(message),
                        std::nullopt};
}

// Why `revision` names no commit; nothing when it names one.
std::optional<diff::GitError> not_a_commit(const diff::GitRepo& repo,
                                           const std::string& revision) {
  auto id =
      diff::run_git_text(repo, {"rev-parse", "--verify", "--quiet",
                                "--end-of-options", revision + "^{commit}"});
  if (id.ok()) return std::nullopt;
  if (id.error().kind != diff::GitErrorKind::failed) {
    return std::move(id.error());
  }
  if (revision == "HEAD") {
    return history_error(
        "HEAD names no commit yet, so there is no history to read");
  }
  return history_error(util::quote_literal(revision) +
                       " does not name a commit here");
}

std::vector<std::string> log_args(const HistorySpec& spec) {
  // Each option pins what a setting could change: signatures, rename and
  // copy detection, paths relative to a subdirectory, submodules left out,
  // outside diff programs, and the diff a merge is shown with (its first
  // parent's, which is the line of commits followed).
  std::vector<std::string> args = {
      "-c",
      "log.showSignature=false",
      "log",
      "-z",
      "--raw",
      "--no-abbrev",
      "--no-renames",
      "--no-relative",
      "--ignore-submodules=none",
      "--no-ext-diff",
      "--no-textconv",
      "--no-color",
      "--root",
      "--first-parent",
      "--diff-merges=first-parent",
      "--reverse",
      "--format=" + std::string(k_log_format),
  };
  if (spec.count) args.push_back("--max-count=" + std::to_string(*spec.count));
  if (spec.since) {
    args.push_back("--since=@" +
                   std::to_string(util::utc_start_of(*spec.since)) + " +0000");
  }
  // Neither revision starts with '-' (parse_history_spec refuses it), and
  // "--" ends them: none is read as an option or a path.
  args.push_back(spec.end);
  if (spec.start) args.push_back("^" + *spec.start);
  args.emplace_back("--");
  return args;
}

// The newest commits of `commits` (oldest first) that form one line of
// first parents and, with a date, were all committed on or after it: git's
// own date limit may skip a commit made earlier than its parent and show
// older ones past it.
std::size_t first_kept(const std::vector<Commit>& commits,
                       const std::optional<util::CivilDate>& since) {
  const std::int64_t from = since ? util::utc_start_of(*since)
                                  : std::numeric_limits<std::int64_t>::min();
  std::size_t first = commits.size();
  while (first > 0) {
    const Commit& commit = commits[first - 1];
    if (commit.commit_time < from) break;
    if (first < commits.size()) {
      const Commit& newer = commits[first];
      if (newer.parents.empty() || newer.parents.front() != commit.id) break;
    }
    --first;
  }
  return first;
}

// Whether the commit's own object names a parent the history lacks: a
// shallow clone cut the line of commits there.
util::Result<bool, diff::GitError> is_cut_off(const diff::GitRepo& repo,
                                              const std::string& id) {
  auto shallow =
      diff::run_git_text(repo, {"rev-parse", "--is-shallow-repository"});
  if (!shallow.ok()) return util::fail(std::move(shallow.error()));
  if (util::trim(shallow.value()) != "true") return false;
  auto object = diff::run_git(repo, {"cat-file", "commit", id});
  if (!object.ok()) return util::fail(std::move(object.error()));
  const std::string_view text = object.value();
  const std::string_view headers = text.substr(0, text.find("\n\n"));
  return headers.find("\nparent ") != std::string_view::npos;
}

// The commits the spec asks for, as messages name them: "the last 200
// commits of HEAD", "the commits of v1.0..main since 2024-01-01".
std::string spec_text(const HistorySpec& spec) {
  std::string text;
  if (spec.count) {
    text =
        "the last " + std::to_string(*spec.count) + " commits of " + spec.end;
  } else if (spec.start) {
    text = "the commits of " + *spec.start + ".." + spec.end;
  } else {
    text = "the commits of " + spec.end;
  }
  if (spec.since) text += " since " + util::format_date(*spec.since);
  return util::is_valid_utf8(text) ? text : util::lossy_utf8(text);
}

// The whole tree of `commit`, from one `git ls-tree`.
util::Result<std::vector<TreeEntry>, diff::GitError> list_tree(
    const diff::GitRepo& repo, const std::string& commit) {
  const std::vector<std::string> args = {"ls-tree", "-r", "-z", "--full-tree",
                                         commit};
  auto listed = diff::run_git(repo, args);
  if (!listed.ok()) return util::fail(std::move(listed.error()));
  auto tree = read_tree(listed.value());
  if (!tree.ok()) {
    return util::fail(diff::GitError{
        diff::GitErrorKind::unreadable,
        "cannot read `git ls-tree` output: " + tree.error(), std::nullopt});
  }
  return std::move(tree.value());
}

// The commit a revision names and its tree, read on a thread of its own
// while the log is read: the log ends at that commit, and its tree with
// the changes undone gives the oldest one's, which the log cannot name
// before it ends.
class NewestTree {
 public:
  NewestTree(const diff::GitRepo& repo, const std::string& revision)
      : thread_([this, &repo, revision] {
          auto found = diff::run_git_text(
              repo, {"rev-parse", "--verify", "--quiet", "--end-of-options",
                     revision + "^{commit}"});
          if (!found.ok()) return;
          id = std::string(util::trim(found.value()));
          auto listed = list_tree(repo, id);
          if (listed.ok()) tree = std::move(listed.value());
        }) {}
  NewestTree(const NewestTree&) = delete;
  NewestTree& operator=(const NewestTree&) = delete;
  ~NewestTree() { join(); }

  void join() {
    if (thread_.joinable()) thread_.join();
  }

  // Set once join() returns; empty when git could not give them.
  std::string id;
  std::optional<std::vector<TreeEntry>> tree;

 private:
  std::thread thread_;
};

// The tree of the oldest of `commits`, from the newest one's `tree`: each
// later commit's changes undone, newest first.
std::vector<TreeEntry> tree_before(const std::vector<Commit>& commits,
                                   std::vector<TreeEntry> tree) {
  std::unordered_map<std::string, TreeEntry> entries;
  entries.reserve(tree.size());
  for (TreeEntry& entry : tree) {
    std::string path = entry.path;
    entries.emplace(std::move(path), std::move(entry));
  }
  for (std::size_t i = commits.size(); i-- > 1;) {
    for (const TreeEntry& change : commits[i].changes) {
      if (change.before_kind == EntryKind::none) {
        entries.erase(change.path);
        continue;
      }
      entries.insert_or_assign(
          change.path,
          TreeEntry{change.path, change.before_kind, change.before_blob});
    }
  }
  std::vector<TreeEntry> oldest;
  oldest.reserve(entries.size());
  for (auto& [path, entry] : entries) oldest.push_back(std::move(entry));
  // In path order, so that every run numbers the files alike.
  std::sort(
      oldest.begin(), oldest.end(),
      [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
  return oldest;
}

}  // namespace

util::Result<std::vector<Commit>, diff::GitError> read_history(
    const diff::GitRepo& repo, const HistorySpec& spec) {
  NewestTree newest(repo, spec.end);
  const std::vector<std::string> args = log_args(spec);
  LogReader reader;
  auto output = diff::run_git_streamed(
      repo, args, {},
      [&reader](std::string_view piece) { reader.feed(piece); });
  if (!output.ok()) {
    // Most often a revision that names no commit, said better than git's
    // "bad revision" by looking at each.
    if (output.error().kind == diff::GitErrorKind::failed) {
      std::vector<std::string> revisions = {spec.end};
      if (spec.start) revisions.push_back(*spec.start);
      for (const std::string& revision : revisions) {
        if (auto error = not_a_commit(repo, revision)) {
          return util::fail(std::move(*error));
        }
      }
    }
    return util::fail(std::move(output.error()));
  }
  auto read = reader.finish();
  if (!read.ok()) {
    return util::fail(diff::GitError{
        diff::GitErrorKind::unreadable,
        "cannot read `git log` output: " + read.error(), std::nullopt});
  }
  std::vector<Commit>& commits = read.value();
  const std::size_t first = first_kept(commits, spec.since);
  const bool whole = first == 0;
  commits.erase(commits.begin(),
                commits.begin() + static_cast<std::ptrdiff_t>(first));
  if (commits.empty()) {
    return util::fail(history_error("there are none of " + spec_text(spec)));
  }

  Commit& oldest = commits.front();
  const bool complete = spec.count && commits.size() == *spec.count;
  // Only a root commit can be where a shallow clone was cut.
  if (whole && !complete && oldest.parents.empty()) {
    auto cut = is_cut_off(repo, oldest.id);
    if (!cut.ok()) return util::fail(std::move(cut.error()));
    if (cut.value()) {
      return util::fail(
          diff::GitError{diff::GitErrorKind::shallow,
                         "this clone is shallow, and its history stops at " +
                             oldest.id + ", short of " + spec_text(spec),
                         std::nullopt});
    }
  }

  newest.join();
  if (newest.id == commits.back().id && newest.tree) {
    oldest.changes = tree_before(commits, std::move(*newest.tree));
    return std::move(commits);
  }
  // The log ended elsewhere (a commit git's date limit let through).
  auto tree = list_tree(repo, oldest.id);
  if (!tree.ok()) return util::fail(std::move(tree.error()));
  oldest.changes = std::move(tree.value());
  return std::move(commits);
}

util::Result<Place, diff::GitError> locate(const diff::GitRepo& repo) {
  const std::vector<std::string> args = {"rev-parse", "--is-inside-work-tree",
                                         "--show-toplevel", "--show-prefix"};
  auto output = diff::run_git(repo, args);
  // Outside a work tree (or in one git refuses to read), the checks of
  // --diff say which it is and what to do.
  if (!output.ok() || !output.value().starts_with("true\n")) {
    auto opened = diff::GitRepo::open(repo.work_dir, std::nullopt);
    if (!opened.ok()) return util::fail(std::move(opened.error()));
    if (!output.ok()) return util::fail(std::move(output.error()));
  }
  // "true", the top and the prefix, one to a line; the top's own bytes are
  // taken as they are, line feeds aside.
  std::string_view text = output.value();
  const std::size_t first = text.find('\n');
  const std::size_t second =
      first == std::string_view::npos ? first : text.find('\n', first + 1);
  if (second == std::string_view::npos) {
    return util::fail(diff::GitError{
        diff::GitErrorKind::unreadable,
        "cannot read `git rev-parse` output: " +
            util::quote_literal(util::lossy_utf8(text.substr(0, 120))),
        std::nullopt});
  }
  Place place;
  place.top = std::string(text.substr(first + 1, second - first - 1));
  std::string_view prefix = text.substr(second + 1);
  if (prefix.ends_with('\n')) prefix.remove_suffix(1);
  place.prefix = std::string(prefix);
  return place;
}

}  // namespace hushtally::history
