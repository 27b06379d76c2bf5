// The git runner of --diff: opens the repository, resolves the base, and
// asks git for the changed files, their hunks and their previous contents.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diff/reader.h"
#include "model/language.h"
#include "util/result.h"

namespace hushtally::diff {

enum class GitErrorKind : std::uint8_t {
  not_found,
  spawn,
  not_a_repo,
  failed,
  unreadable,
};

// One failed git interaction; `message` is the text shown after
// "cannot diff: ".
struct GitError {
  GitErrorKind kind = GitErrorKind::failed;
  std::string message;
};

// The hint line shown after the error, chosen by kind.
std::string_view hint_of(GitErrorKind kind);

// What the comparison is taken from, resolved once per run.
struct DiffBase {
  enum class Kind : std::uint8_t { head, unborn, commit, range };
  Kind kind = Kind::head;
  std::string text;  // the revision for Commit, the range for Range

  // The revision argument every `git diff` receives: HEAD, --cached, the
  // commit or the range.
  std::string revision_arg() const;
};

struct OpenedRepo;

// The handle every git run goes through.
struct GitRepo {
  model::NativePath work_dir = ".";
  std::string program = "git";

  // Checks that `work_dir` lies inside a git work tree and resolves
  // `diff_base`: none gives HEAD (or the index of a repository without
  // commits), a text with ".." is a range passed through, anything else is
  // replaced by its merge base with HEAD when git finds one. A base git
  // cannot resolve is not an error here; the first `git diff` reports it.
  // A base starting with '-' is refused (Failed): git would read it as an
  // option.
  static util::Result<OpenedRepo, GitError> open(
      model::NativePath work_dir, const std::optional<std::string>& diff_base);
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

// The files the change touched, relative to the repository's work_dir.
util::Result<ChangeList, GitError> changed_files(const GitRepo& repo,
                                                 const DiffBase& base);

// The hunks of one changed file (under both names for a rename).
util::Result<std::vector<Hunk>, GitError> hunks(const GitRepo& repo,
                                                const DiffBase& base,
                                                const ChangedFile& file);

// The file's content before the change, as text the scan would read (a
// Python file decoded from a declared encoding); absent for an added file,
// and when git cannot give it or it is not such text.
std::optional<OldFile> old_file(const GitRepo& repo, const ChangedFile& file);

}  // namespace hushtally::diff
