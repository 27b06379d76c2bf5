#include "diff/git.h"

#include "scan/language.h"
#include "scan/paths.h"
#include "scan/source_text.h"
#include "util/process.h"
#include "util/text.h"
#include "util/writer.h"

namespace hushtally::diff {
namespace {

// Each of these would point git at another repository, index or object
// store than the one work_dir is in.
constexpr std::string_view k_repository_variables[] = {
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_COMMON_DIR",
    "GIT_INDEX_FILE",
    "GIT_OBJECT_DIRECTORY",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_NAMESPACE",
};

// Paths after "--" must match themselves only: as a pathspec, pages/[id].tsx
// would also match pages/i.tsx. git refuses the literal setting next to any
// of these, so a caller exporting one must not break the run.
constexpr std::string_view k_pathspec_variables[] = {
    "GIT_GLOB_PATHSPECS",
    "GIT_NOGLOB_PATHSPECS",
    "GIT_ICASE_PATHSPECS",
};

// "git" and the arguments, without -C and its directory.
std::string command_text(const std::vector<std::string>& args) {
  std::string text = "git";
  for (const std::string& arg : args) {
    text += ' ';
    text += arg;
  }
  return util::is_valid_utf8(text) ? text : util::lossy_utf8(text);
}

GitError unreadable(const std::vector<std::string>& args,
                    const std::string& detail) {
  return {GitErrorKind::unreadable,
          "cannot read `" + command_text(args) + "` output: " + detail};
}

GitError not_a_repo(const GitRepo& repo) {
  return {GitErrorKind::not_a_repo,
          "not inside a git work tree: " + scan::path_text(repo.work_dir)};
}

std::string trimmed(const std::string& text) {
  return std::string(util::trim(text));
}

// Every revision git takes as such starts with something else; a leading
// '-' would make git diff read the base as an option (--output=FILE writes
// a file).
bool looks_like_option(const std::string& base) {
  return !base.empty() && base[0] == '-';
}

}  // namespace

std::string_view hint_of(GitErrorKind kind) {
  switch (kind) {
    case GitErrorKind::not_found:
      return "install git, or drop --diff to scan the whole tree";
    case GitErrorKind::spawn:
      return "make sure the git on PATH is executable, or drop --diff to scan "
             "the whole tree";
    case GitErrorKind::not_a_repo:
      return "run --diff from inside a git work tree, or drop --diff to scan "
             "the whole tree";
    case GitErrorKind::failed:
      return "pass a --diff-base this repository can resolve: a branch, tag, "
             "commit, or A..B range";
    case GitErrorKind::unreadable:
      return "this git speaks a diff format hushtally cannot read \u2014 "
             "report it, or drop --diff to scan the whole tree";
  }
  return "";
}

std::string DiffBase::revision_arg() const {
  switch (kind) {
    case Kind::head:
      return "HEAD";
    case Kind::unborn:
      return "--cached";
    case Kind::commit:
    case Kind::range:
      return text;
  }
  return "HEAD";
}

util::Result<std::string, GitError> run_git(
    const GitRepo& repo, const std::vector<std::string>& args) {
  util::Command command;
  command.program = repo.program;
  command.args.reserve(args.size() + 2);
  command.args.push_back("-C");
  command.args.push_back(repo.work_dir);
  command.args.insert(command.args.end(), args.begin(), args.end());
  for (const std::string_view name : k_repository_variables) {
    command.unset_env.emplace_back(name);
  }
  for (const std::string_view name : k_pathspec_variables) {
    command.unset_env.emplace_back(name);
  }
  command.set_env.emplace_back("GIT_LITERAL_PATHSPECS", "1");

  auto result = util::run_command(command);
  if (!result.ok()) {
    const util::ProcessError& error = result.error();
    if (error.not_found()) {
      return util::fail(
          GitError{GitErrorKind::not_found, "git not found on PATH"});
    }
    return util::fail(
        GitError{GitErrorKind::spawn,
                 "cannot run git: " + util::describe_os_error(error.error)});
  }
  util::Completed& done = result.value();
  if (!done.succeeded()) {
    return util::fail(GitError{GitErrorKind::failed,
                               "`" + command_text(args) + "` failed: " +
                                   trimmed(util::lossy_utf8(done.err))});
  }
  return std::move(done.out);
}

util::Result<std::string, GitError> run_git_text(
    const GitRepo& repo, const std::vector<std::string>& args) {
  auto result = run_git(repo, args);
  if (result.ok() && !util::is_valid_utf8(result.value())) {
    return util::lossy_utf8(result.value());
  }
  return result;
}

util::Result<OpenedRepo, GitError> GitRepo::open(
    model::NativePath work_dir, const std::optional<std::string>& diff_base) {
  OpenedRepo opened;
  opened.repo.work_dir = std::move(work_dir);
  const GitRepo& repo = opened.repo;

  auto inside = run_git_text(repo, {"rev-parse", "--is-inside-work-tree"});
  if (!inside.ok()) {
    if (inside.error().kind == GitErrorKind::failed) {
      return util::fail(not_a_repo(repo));
    }
    return util::fail(std::move(inside.error()));
  }
  // Inside the .git directory rev-parse succeeds and prints "false".
  if (util::trim(inside.value()) != "true") return util::fail(not_a_repo(repo));

  if (!diff_base) {
    const bool has_head =
        run_git(repo, {"rev-parse", "--verify", "--quiet", "HEAD"}).ok();
    opened.base.kind = has_head ? DiffBase::Kind::head : DiffBase::Kind::unborn;
    return opened;
  }
  if (looks_like_option(*diff_base)) {
    return util::fail(GitError{
        GitErrorKind::failed, "--diff-base " + util::quote_literal(*diff_base) +
                                  " is not a revision: git would take it as "
                                  "an option"});
  }
  if (diff_base->find("..") != std::string::npos) {
    opened.base = DiffBase{DiffBase::Kind::range, *diff_base};
    return opened;
  }
  opened.base = DiffBase{DiffBase::Kind::commit, *diff_base};
  auto merge_base = run_git_text(repo, {"merge-base", *diff_base, "HEAD"});
  if (merge_base.ok() && !util::trim(merge_base.value()).empty()) {
    opened.base.text = trimmed(merge_base.value());
  }
  return opened;
}

util::Result<ChangeList, GitError> changed_files(const GitRepo& repo,
                                                 const DiffBase& base) {
  const std::vector<std::string> args = {
      "diff", "--raw", "-z", "--abbrev=40", "--relative", base.revision_arg()};
  auto output = run_git(repo, args);
  if (!output.ok()) return util::fail(std::move(output.error()));
  auto list = read_change_list(output.value());
  if (!list.ok()) return util::fail(unreadable(args, list.error()));
  return std::move(list.value());
}

util::Result<std::vector<Hunk>, GitError> hunks(const GitRepo& repo,
                                                const DiffBase& base,
                                                const ChangedFile& file) {
  // The paths go to git as the bytes it printed: their path text would turn
  // a backslash in a file name into a separator and name another file.
  std::vector<std::string> args = {
      "diff", "--no-color", "--unified=0", "--relative", base.revision_arg(),
      "--",   file.path};
  if (file.old_path) args.push_back(*file.old_path);
  auto output = run_git_text(repo, args);
  if (!output.ok()) return util::fail(std::move(output.error()));
  auto read = read_hunk_headers(output.value());
  if (!read.ok()) return util::fail(unreadable(args, read.error()));
  return std::move(read.value());
}

std::optional<OldFile> old_file(const GitRepo& repo, const ChangedFile& file) {
  if (!file.old_blob) return std::nullopt;
  auto content = run_git(repo, {"cat-file", "blob", *file.old_blob});
  if (!content.ok()) return std::nullopt;
  std::string path = file.old_path.value_or(file.path);
  // Read as the scan reads the file now, so that a Python file in a declared
  // encoding compares with its previous text.
  std::string decoded;
  const auto text = scan::source_text(scan::language_of(path, content.value()),
                                      content.value(), decoded);
  if (!text) return std::nullopt;
  if (text->data() == decoded.data()) content.value() = std::move(decoded);
  return OldFile{std::move(path), std::move(content.value())};
}

}  // namespace hushtally::diff
