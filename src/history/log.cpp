#include "history/log.h"

#include <algorithm>
#include <charconv>
#include <limits>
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
  if (path_wanted_) {
    commits_.back().changes.push_back(
        TreeEntry{model::NativePath(field), *path_wanted_, std::move(blob_)});
    blob_.clear();
    path_wanted_.reset();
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
  path_wanted_ = words[4] == "D" ? EntryKind::none : kind_of_mode(words[1]);
  if (*path_wanted_ == EntryKind::regular_file) blob_ = std::string(words[3]);
}

// "<id> <author time> <commit time> <author date> <parents...>"
void LogReader::read_header(std::string_view text) {
  const std::vector<std::string_view> words = words_of(text);
  const auto author_time =
      words.size() >= 4 ? read_seconds(words[1]) : std::nullopt;
  const auto commit_time =
      words.size() >= 4 ? read_seconds(words[2]) : std::nullopt;
  if (!author_time || !commit_time || !is_object_id(words[0])) {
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
  if (!error_ && path_wanted_) fail("the last record names no path");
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

// The commit `revision` names.
util::Result<std::string, diff::GitError> resolve(const diff::GitRepo& repo,
                                                  const std::string& revision) {
  auto id =
      diff::run_git_text(repo, {"rev-parse", "--verify", "--quiet",
                                "--end-of-options", revision + "^{commit}"});
  if (id.ok()) return std::string(util::trim(id.value()));
  if (id.error().kind != diff::GitErrorKind::failed) {
    return util::fail(std::move(id.error()));
  }
  if (revision == "HEAD") {
    return util::fail(history_error(
        "HEAD names no commit yet, so there is no history to read"));
  }
  return util::fail(history_error(util::quote_literal(revision) +
                                  " does not name a commit here"));
}

std::vector<std::string> log_args(const HistorySpec& spec,
                                  const std::string& end,
                                  const std::optional<std::string>& start) {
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
  args.push_back(end);
  if (start) args.push_back("^" + *start);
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

}  // namespace

util::Result<std::vector<Commit>, diff::GitError> read_history(
    const diff::GitRepo& repo, const HistorySpec& spec) {
  auto shallow =
      diff::run_git_text(repo, {"rev-parse", "--is-shallow-repository"});
  if (!shallow.ok()) return util::fail(std::move(shallow.error()));
  auto end = resolve(repo, spec.end);
  if (!end.ok()) return util::fail(std::move(end.error()));
  std::optional<std::string> start;
  if (spec.start) {
    auto id = resolve(repo, *spec.start);
    if (!id.ok()) return util::fail(std::move(id.error()));
    start = std::move(id.value());
  }

  const std::vector<std::string> args = log_args(spec, end.value(), start);
  LogReader reader;
  auto output = diff::run_git_streamed(
      repo, args, {},
      [&reader](std::string_view piece) { reader.feed(piece); });
  if (!output.ok()) return util::fail(std::move(output.error()));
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
  if (util::trim(shallow.value()) == "true" && whole && !complete &&
      oldest.parents.empty()) {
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

  const std::vector<std::string> tree_args = {"ls-tree", "-r", "-z",
                                              "--full-tree", oldest.id};
  auto listed = diff::run_git(repo, tree_args);
  if (!listed.ok()) return util::fail(std::move(listed.error()));
  auto tree = read_tree(listed.value());
  if (!tree.ok()) {
    return util::fail(diff::GitError{
        diff::GitErrorKind::unreadable,
        "cannot read `git ls-tree` output: " + tree.error(), std::nullopt});
  }
  oldest.changes = std::move(tree.value());
  return std::move(commits);
}

util::Result<Place, diff::GitError> locate(const diff::GitRepo& repo) {
  auto output =
      diff::run_git(repo, {"rev-parse", "--show-toplevel", "--show-prefix"});
  if (!output.ok()) return util::fail(std::move(output.error()));
  const std::string_view text = output.value();
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) {
    return util::fail(diff::GitError{
        diff::GitErrorKind::unreadable,
        "cannot read `git rev-parse --show-toplevel --show-prefix` output",
        std::nullopt});
  }
  Place place;
  place.top = std::string(text.substr(0, newline));
  std::string_view prefix = text.substr(newline + 1);
  if (prefix.ends_with('\n')) prefix.remove_suffix(1);
  place.prefix = std::string(prefix);
  return place;
}

}  // namespace hushtally::history
