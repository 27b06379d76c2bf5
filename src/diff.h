// Change detection for --diff: runs git, reads what the change consists of
// (the changed files, their hunks, their previous contents), and selects
// and classifies the suppressions the change touched.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scan/discovery.h"
#include "scan/model.h"
#include "util/result.h"

namespace hushtally::diff {

enum class GitErrorKind : std::uint8_t {
  NotFound,
  Spawn,
  NotARepo,
  Failed,
  Unreadable,
};

// One failed git interaction; `message` is the text shown after
// "cannot diff: ".
struct GitError {
  GitErrorKind kind = GitErrorKind::Failed;
  std::string message;
};

// The hint line shown after the error, chosen by kind.
std::string_view hint_of(GitErrorKind kind);

// What the comparison is taken from, resolved once per run.
struct DiffBase {
  enum class Kind : std::uint8_t { Head, Unborn, Commit, Range };
  Kind kind = Kind::Head;
  std::string text;  // the revision for Commit, the range for Range

  // The revision argument every `git diff` receives: HEAD, --cached, the
  // commit or the range.
  std::string revision_arg() const;
};

struct OpenedRepo;

// The handle every git run goes through.
struct GitRepo {
  scan::NativePath work_dir = ".";
  std::string program = "git";

  // Checks that `work_dir` lies inside a git work tree and resolves
  // `diff_base`: none gives HEAD (or the index of a repository without
  // commits), a text with ".." is a range passed through, anything else is
  // replaced by its merge base with HEAD when git finds one. A base git
  // cannot resolve is not an error here; the first `git diff` reports it.
  // A base starting with '-' is refused (Failed): git would read it as an
  // option.
  static util::Result<OpenedRepo, GitError> open(
      scan::NativePath work_dir, const std::optional<std::string>& diff_base);
};

struct OpenedRepo {
  GitRepo repo;
  DiffBase base;
};

// Runs `git -C <work_dir> <args...>` with the repository-selecting GIT_*
// variables removed (so git finds the repository from work_dir alone) and
// paths taken literally, and returns its standard output unchanged. A
// non-zero exit is Failed, carrying git's standard error.
util::Result<std::string, GitError> run_git(
    const GitRepo& repo, const std::vector<std::string>& args);

// run_git with the output decoded as UTF-8, invalid sequences as U+FFFD.
util::Result<std::string, GitError> run_git_text(
    const GitRepo& repo, const std::vector<std::string>& args);

// One record of the change list. Paths are relative to the directory git
// runs in.
struct ChangedFile {
  scan::NativePath path;
  std::optional<scan::NativePath> old_path;  // renames and copies
  std::optional<std::string> old_blob;       // absent for added files
};

struct LineRange {
  std::uint32_t start = 1;
  std::uint32_t end = 1;  // inclusive, start <= end
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

struct Hunk {
  std::optional<LineRange> old_lines;  // absent: only added lines
  std::optional<LineRange> new_lines;  // absent: only removed lines
  friend bool operator==(const Hunk&, const Hunk&) = default;
};

struct OldFile {
  scan::NativePath path;  // the name before the change
  std::string text;       // valid UTF-8
};

struct FileDiff {
  std::vector<Hunk> hunks;
  std::optional<OldFile> old;
};

// Keyed by path text, the same text the file's suppressions carry.
using DiffMap = std::map<std::string, FileDiff, std::less<>>;

// The change list: the records in git's order, and the texts (invalid
// sequences as U+FFFD) of the paths that are not valid UTF-8, which cannot
// be scanned.
struct ChangeList {
  std::vector<ChangedFile> files;
  std::vector<std::string> invalid_paths;
};

// Reads the output of `git diff --raw -z --abbrev=40`. Strict: any record
// of another shape fails with a description of what is wrong.
util::Result<ChangeList, std::string> read_change_list(std::string_view output);

// Reads the hunk headers of a zero-context `git diff` (decoded: valid
// UTF-8), in output order; every other line is ignored. Strict: a header of
// another shape, or a range that does not fit in 32 bits, fails with a
// description.
util::Result<std::vector<Hunk>, std::string> read_hunk_headers(
    std::string_view output);

// The files the change touched, relative to the repository's work_dir.
util::Result<ChangeList, GitError> changed_files(const GitRepo& repo,
                                                 const DiffBase& base);

// The hunks of one changed file (under both names for a rename).
util::Result<std::vector<Hunk>, GitError> hunks(const GitRepo& repo,
                                                const DiffBase& base,
                                                const ChangedFile& file);

// The file's content before the change; absent for an added file, and when
// git cannot give it or it is not valid UTF-8.
std::optional<OldFile> old_file(const GitRepo& repo, const ChangedFile& file);

// Keeps the suppressions whose own lines (line through end_line) a hunk of
// their file added or rewrote, in their order.
void retain_touching(std::vector<scan::Suppression>& ignores,
                     const DiffMap& diff_map);

// Sets `change` on every suppression: justification-edited when it rewrites
// a directive of the previous version (scanned with the same tool filter)
// that had the same tool, rules, scope and coverage shape but another
// reason; added otherwise.
void classify(std::vector<scan::Suppression>& ignores, const DiffMap& diff_map,
              const std::vector<scan::Tool>& tools);

// The pairing behind classify, for one file: which of `current` (its
// suppressions now, in report order) rewrite a directive of `previous` (its
// suppressions before the change, in report order) changing only the
// justification. Directives pair only within the same rewritten hunk, with
// the first unpaired one of the same tool, and each pairs at most once.
std::vector<bool> find_justification_edits(
    const std::vector<const scan::Suppression*>& current,
    const std::vector<scan::Suppression>& previous,
    const std::vector<Hunk>& hunks);

}  // namespace hushtally::diff
