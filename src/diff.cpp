/*
 * Two switches over enums turn a git failure kind into its advice text and a resolved base into
 * one `git diff` argument.
 */
#include "diff.h"

namespace hushtally::diff {

std::string_view hint_of(GitErrorKind kind) {
  switch (kind) {
    case GitErrorKind::NotFound:
      return "install git, or drop --diff to scan the whole tree";
    case GitErrorKind::Spawn:
      return "make sure the git on PATH is executable, or drop --diff to scan "
             "the whole tree";
    case GitErrorKind::NotARepo:
      return "run --diff from inside a git work tree, or drop --diff to scan "
             "the whole tree";
    case GitErrorKind::Failed:
      return "pass a --diff-base this repository can resolve: a branch, tag, "
             "commit, or A..B range";
    case GitErrorKind::Unreadable:
      return "this git speaks a diff format hushtally cannot read \u2014 "
             "report it, or drop --diff to scan the whole tree";
  }
  // Reached only by a value outside the enum, since every enumerator returns above.
  return "";
}

std::string DiffBase::revision_arg() const {
  switch (kind) {
    case Kind::Head: return "HEAD";
    // Before the first commit HEAD names nothing, so git would reject it; --cached then lists
    // everything staged as added.
    case Kind::Unborn: return "--cached";
    // A range such as A..B stays one argument, because git itself splits it at the dots.
    case Kind::Commit:
    case Kind::Range: return text;
  }
  return "HEAD";
}

}  // namespace hushtally::diff
