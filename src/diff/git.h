// The git runner of --diff: opens the repository, resolves the base to
// commits, and asks git for the whole change in one `git diff` and for the
// contents it needs in one `git cat-file --batch`. git runs so that no
// setting, attribute or variable of the repository, the user or the
// calling environment can change what it prints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  refused,  // git will not work in a repository another user owns
  shallow,  // the history was cut off before the base was reached
};

// One failed git interaction; `message` is the text shown after
// "cannot diff: ".
struct GitError {
  GitErrorKind kind = GitErrorKind::failed;
  std::string message;
  // A hint more precise than the kind's (the directory to trust).
  std::optional<std::string> hint{};
};

// The hint line shown after the error, chosen by kind.
std::string_view hint_of(GitErrorKind kind);
// The error's own hint, or its kind's.
std::string hint_of(const GitError& error);

// What the comparison is taken from, resolved once per run to object ids.
struct DiffBase {
  enum class Kind : std::uint8_t { head, unborn, commit, range };
  Kind kind = Kind::head;
  std::string text;  // --diff-base as given, for commit and range
  // The commit the change is measured from (HEAD, the merge base, the
  // range's start), or the empty tree of a repository without commits.
  std::string from;
  // The range's end; absent when the change is the work tree's (every
  // kind but range).
  std::optional<std::string> to{};

  // The revisions `git diff` compares: `from`, then `to` when present.
  std::vector<std::string> revision_args() const;
};

struct OpenedRepo;

// The handle every git run goes through.
struct GitRepo {
  model::NativePath work_dir = ".";
  std::string program = "git";

  // Checks that `work_dir` lies inside a git work tree and resolves
  // `diff_base`, each revision verified to be a commit: none gives HEAD
  // against the work tree (the empty tree in a repository without commits);
  // A..B compares B with A and A...B B with their merge base; anything else
  // is compared, against the work tree, from its merge base with HEAD, or
  // from itself when the histories share nothing. In a shallow clone a
  // missing merge base is an error: the history is cut, not unrelated.
  static util::Result<OpenedRepo, GitError> open(
      model::NativePath work_dir, const std::optional<std::string>& diff_base);
};

struct OpenedRepo {
  GitRepo repo;
  DiffBase base;
};

// Runs `git -C <work_dir> <args...>` and returns its standard output
// unchanged. The child's environment lacks the variables that would point
// git at another repository, index or object store, or let an external
// diff or options take over; paths are taken literally and no optional lock
// is taken. A non-zero exit is Failed, carrying git's standard error.
util::Result<std::string, GitError> run_git(
    const GitRepo& repo, const std::vector<std::string>& args);

// run_git with `input` on git's standard input, and the output handed to
// `on_output` piece by piece instead of returned.
util::Result<std::string, GitError> run_git_streamed(
    const GitRepo& repo, const std::vector<std::string>& args,
    std::string input, std::function<void(std::string_view)> on_output);

// run_git with the output decoded as UTF-8, invalid sequences as U+FFFD.
util::Result<std::string, GitError> run_git_text(
    const GitRepo& repo, const std::vector<std::string>& args);

// The arguments of the one `git diff` that reads the whole change.
std::vector<std::string> change_args(const DiffBase& base);

// The files the change touched, relative to the repository's work_dir,
// each with its hunks: one `git diff` for the whole change.
util::Result<ChangeList, GitError> changed_files(const GitRepo& repo,
                                                 const DiffBase& base);

// For each of `paths` (work-tree files relative to work_dir), whether git
// runs its content through a clean filter before comparing it: its
// `filter` attribute names a driver that has a clean or process command.
// git's hunks for such a file describe the converted content (a Git LFS
// pointer, say), not the file. One `git check-attr`, and one `git config`
// when a path names a driver.
util::Result<std::vector<bool>, GitError> cleaned_by_filter(
    const GitRepo& repo, const std::vector<std::string>& paths);

// Hands `sink` the content of each blob `ids` names, in that order, as one
// `git cat-file --batch` prints it (nothing for an object git does not
// have), keeping none. Nothing when every object was read.
std::optional<GitError> stream_blobs(const GitRepo& repo,
                                     const std::vector<std::string>& ids,
                                     BlobReader::Sink sink);

// The contents of the blobs `ids` names, in that order, from one
// `git cat-file --batch`; nothing for an object git does not have.
util::Result<std::vector<std::optional<std::string>>, GitError> read_blobs(
    const GitRepo& repo, const std::vector<std::string>& ids);

}  // namespace hushtally::diff
