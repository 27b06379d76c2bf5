#include "diff/git.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "scan/paths.h"
#include "util/process.h"
#include "util/text.h"
#include "util/writer.h"

namespace hushtally::diff {
namespace {

// Removed from every git child. The first seven would point git at another
// repository, index or object store than the one work_dir is in; the two
// diff ones would hand the diff to another program (--no-ext-diff stops it
// too) or widen its context past what is asked for.
constexpr std::string_view k_removed_variables[] = {
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_COMMON_DIR",
    "GIT_INDEX_FILE",
    "GIT_OBJECT_DIRECTORY",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_NAMESPACE",
    "GIT_EXTERNAL_DIFF",
    "GIT_DIFF_OPTS",
};

// Paths must match themselves only: as a pathspec, pages/[id].tsx would
// also match pages/i.tsx. git refuses the literal setting next to any of
// these, so a caller exporting one must not break the run.
constexpr std::string_view k_pathspec_variables[] = {
    "GIT_GLOB_PATHSPECS",
    "GIT_NOGLOB_PATHSPECS",
    "GIT_ICASE_PATHSPECS",
};

// The ids of the empty tree, which git knows without storing it.
constexpr std::string_view k_empty_tree_sha1 =
    "4b825dc642cb6eb9a060e54bf8d69288fbee4904";
constexpr std::string_view k_empty_tree_sha256 =
    "6ef19b41225c5369f1c104d45d8d85efa9b057b53b14b4b9b939dd74decc5321";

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
          "cannot read `" + command_text(args) + "` output: " + detail,
          std::nullopt};
}

GitError not_a_repo(const GitRepo& repo) {
  return {GitErrorKind::not_a_repo,
          "not inside a git work tree: " + scan::path_text(repo.work_dir),
          std::nullopt};
}

std::string trimmed(std::string_view text) {
  return std::string(util::trim(text));
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    lines.push_back(util::trim(text.substr(0, newline)));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return lines;
}

// `text` as one shell word.
std::string shell_word(std::string_view text) {
  if (!text.empty() &&
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"
                             "wxyz0123456789_./-+:@%,=") ==
          std::string_view::npos) {
    return std::string(text);
  }
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  word += '\'';
  return word;
}

// The top of the work tree git would have to be told to trust: the nearest
// directory, from work_dir up, that holds a .git.
std::optional<std::string> work_tree_top(const GitRepo& repo) {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::canonical(repo.work_dir, error);
  if (error) return std::nullopt;
  for (;;) {
    if (std::filesystem::exists(dir / ".git", error)) return dir.string();
    if (!dir.has_relative_path()) return std::nullopt;
    dir = dir.parent_path();
  }
}

// git names a repository another user owns as "dubious" and stops; the
// setting that lifts this is named in every language git speaks.
GitError refused_or_not_a_repo(const GitRepo& repo,
                               const std::string& stderr_text) {
  if (stderr_text.find("safe.directory") == std::string::npos) {
    return not_a_repo(repo);
  }
  const std::vector<std::string_view> lines = lines_of(stderr_text);
  std::string_view explanation = lines.empty() ? "" : lines.front();
  if (explanation.starts_with("fatal: ")) explanation.remove_prefix(7);
  GitError refused{
      GitErrorKind::refused,
      "git refuses to read this repository: " + std::string(explanation),
      std::nullopt};
  if (const auto top = work_tree_top(repo)) {
    refused.hint =
        "if you trust whoever owns it, mark it safe with `git config "
        "--global --add safe.directory " +
        shell_word(*top) +
        "` (in CI, before hushtally runs), or run as its owner";
  }
  return refused;
}

// Runs git; on a Failed run, also gives back git's standard error as text.
struct RunOutcome {
  util::Result<std::string, GitError> result;
  std::string stderr_text;
};

RunOutcome run(const GitRepo& repo, const std::vector<std::string>& args,
               std::string input,
               std::function<void(std::string_view)> on_output) {
  util::Command command;
  command.program = repo.program;
  command.args.reserve(args.size() + 2);
  command.args.push_back("-C");
  command.args.push_back(repo.work_dir);
  command.args.insert(command.args.end(), args.begin(), args.end());
  for (const std::string_view name : k_removed_variables) {
    command.unset_env.emplace_back(name);
  }
  for (const std::string_view name : k_pathspec_variables) {
    command.unset_env.emplace_back(name);
  }
  command.set_env.emplace_back("GIT_LITERAL_PATHSPECS", "1");
  // Reading never refreshes and writes back the index.
  command.set_env.emplace_back("GIT_OPTIONAL_LOCKS", "0");
  command.input = std::move(input);
  command.on_output = std::move(on_output);

  auto result = util::run_command(command);
  if (!result.ok()) {
    const util::ProcessError& error = result.error();
    if (error.not_found()) {
      return {util::fail(GitError{GitErrorKind::not_found,
                                  "git not found on PATH", std::nullopt}),
              {}};
    }
    return {util::fail(GitError{
                GitErrorKind::spawn,
                "cannot run git: " + util::describe_os_error(error.error),
                std::nullopt}),
            {}};
  }
  util::Completed& done = result.value();
  if (!done.succeeded()) {
    std::string err = trimmed(util::lossy_utf8(done.err));
    GitError failed{GitErrorKind::failed,
                    "`" + command_text(args) + "` failed: " + err,
                    std::nullopt};
    return {util::fail(std::move(failed)), std::move(err)};
  }
  return {std::move(done.out), {}};
}

// The commit `rev` names, or a Failed error that names --diff-base.
util::Result<std::string, GitError> verify_commit(const GitRepo& repo,
                                                  const std::string& diff_base,
                                                  const std::string& rev) {
  auto id = run_git_text(
      repo, {"rev-parse", "--verify", "--end-of-options", rev + "^{commit}"});
  if (!id.ok()) {
    GitError error = std::move(id.error());
    if (error.kind == GitErrorKind::failed) {
      error.message = "--diff-base " + util::quote_literal(diff_base) +
                      " does not name a commit here: " + error.message;
    }
    return util::fail(std::move(error));
  }
  return trimmed(id.value());
}

// Where `a` and `b` meet. Histories that share nothing compare from `a`
// itself; but a shallow clone only looks unrelated because its history was
// cut, and comparing from `a` would blame the change for everything `a`
// gained since the fork.
util::Result<std::string, GitError> merge_base(const GitRepo& repo,
                                               const std::string& diff_base,
                                               const std::string& a,
                                               const std::string& b,
                                               bool shallow) {
  const std::vector<std::string> args = {"merge-base", a, b};
  auto found = run_git_text(repo, args);
  if (found.ok() && !util::trim(found.value()).empty()) {
    return trimmed(found.value());
  }
  if (!shallow) return a;
  return util::fail(GitError{
      GitErrorKind::shallow,
      "this clone is shallow, and its history stops before --diff-base " +
          util::quote_literal(diff_base) + " and " +
          (b == "HEAD" ? std::string("HEAD") : b) + " meet: `" +
          command_text(args) + "` found no common commit",
      std::nullopt});
}

// A..B and A...B as git reads them: split at the first "..", three dots
// when a third follows; an empty end is HEAD.
struct RangeEnds {
  std::string start;
  std::string end;
  bool symmetric = false;
};

RangeEnds split_range(const std::string& text) {
  const std::size_t dots = text.find("..");
  RangeEnds ends;
  ends.symmetric = dots + 2 < text.size() && text[dots + 2] == '.';
  ends.start = text.substr(0, dots);
  ends.end = text.substr(dots + (ends.symmetric ? 3 : 2));
  if (ends.start.empty()) ends.start = "HEAD";
  if (ends.end.empty()) ends.end = "HEAD";
  return ends;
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
    case GitErrorKind::refused:
      return "if you trust whoever owns the repository, add it to git's "
             "safe.directory setting, or run as its owner";
    case GitErrorKind::shallow:
      return "fetch the history back to where the branch forked: "
             "fetch-depth: 0 with actions/checkout, or git fetch --unshallow "
             "(or --deepen=N) before hushtally runs";
  }
  return "";
}

std::string hint_of(const GitError& error) {
  return error.hint ? *error.hint : std::string(hint_of(error.kind));
}

std::vector<std::string> DiffBase::revision_args() const {
  std::vector<std::string> args = {from};
  if (to) args.push_back(*to);
  return args;
}

util::Result<std::string, GitError> run_git(
    const GitRepo& repo, const std::vector<std::string>& args) {
  return std::move(run(repo, args, {}, {}).result);
}

util::Result<std::string, GitError> run_git_streamed(
    const GitRepo& repo, const std::vector<std::string>& args,
    std::string input, std::function<void(std::string_view)> on_output) {
  return std::move(
      run(repo, args, std::move(input), std::move(on_output)).result);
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

  RunOutcome inside = run(repo,
                          {"rev-parse", "--is-inside-work-tree",
                           "--is-shallow-repository", "--show-object-format"},
                          {}, {});
  if (!inside.result.ok()) {
    if (inside.result.error().kind == GitErrorKind::failed) {
      return util::fail(refused_or_not_a_repo(repo, inside.stderr_text));
    }
    return util::fail(std::move(inside.result.error()));
  }
  const std::vector<std::string_view> facts = lines_of(inside.result.value());
  // Inside the .git directory rev-parse succeeds and prints "false".
  if (facts.empty() || facts[0] != "true") return util::fail(not_a_repo(repo));
  const bool shallow = facts.size() > 1 && facts[1] == "true";
  const bool sha256 = facts.size() > 2 && facts[2] == "sha256";

  DiffBase& base = opened.base;
  if (!diff_base) {
    auto head = run_git_text(
        repo, {"rev-parse", "--verify", "--quiet", "HEAD^{commit}"});
    if (head.ok()) {
      base.kind = DiffBase::Kind::head;
      base.from = trimmed(head.value());
    } else {
      // No commit yet: everything tracked in the work tree is new.
      base.kind = DiffBase::Kind::unborn;
      base.from = sha256 ? k_empty_tree_sha256 : k_empty_tree_sha1;
    }
    return opened;
  }
  base.text = *diff_base;
  if (diff_base->find("..") != std::string::npos) {
    const RangeEnds ends = split_range(*diff_base);
    auto start = verify_commit(repo, *diff_base, ends.start);
    if (!start.ok()) return util::fail(std::move(start.error()));
    auto end = verify_commit(repo, *diff_base, ends.end);
    if (!end.ok()) return util::fail(std::move(end.error()));
    base.kind = DiffBase::Kind::range;
    base.to = end.value();
    if (!ends.symmetric) {
      base.from = std::move(start.value());
      return opened;
    }
    auto from =
        merge_base(repo, *diff_base, start.value(), end.value(), shallow);
    if (!from.ok()) return util::fail(std::move(from.error()));
    base.from = std::move(from.value());
    return opened;
  }
  auto commit = verify_commit(repo, *diff_base, *diff_base);
  if (!commit.ok()) return util::fail(std::move(commit.error()));
  base.kind = DiffBase::Kind::commit;
  auto from = merge_base(repo, *diff_base, commit.value(), "HEAD", shallow);
  if (!from.ok()) return util::fail(std::move(from.error()));
  base.from = std::move(from.value());
  return opened;
}

std::vector<std::string> change_args(const DiffBase& base) {
  // Each option pins what a setting could change: quoting of the names the
  // sections are found by, their a/ and b/ prefixes, zero context with no
  // hunks merged, renames without copies, every file as text without a
  // conversion or an outside program, no colour, full object ids.
  std::vector<std::string> args = {
      "-c",
      "core.quotePath=true",
      "diff",
      "--raw",
      "-z",
      "-p",
      "--no-abbrev",
      "--unified=0",
      "--inter-hunk-context=0",
      "--no-color",
      "--no-ext-diff",
      "--no-textconv",
      "--text",
      "--find-renames",
      "--src-prefix=a/",
      "--dst-prefix=b/",
      "--submodule=short",
      "--relative",
  };
  for (std::string& revision : base.revision_args()) {
    args.push_back(std::move(revision));
  }
  args.emplace_back("--");
  return args;
}

util::Result<ChangeList, GitError> changed_files(const GitRepo& repo,
                                                 const DiffBase& base) {
  const std::vector<std::string> args = change_args(base);
  ChangeReader reader;
  auto output = run_git_streamed(
      repo, args, {},
      [&reader](std::string_view piece) { reader.feed(piece); });
  if (!output.ok()) return util::fail(std::move(output.error()));
  auto list = reader.finish();
  if (!list.ok()) return util::fail(unreadable(args, list.error()));
  return std::move(list.value());
}

namespace {

// The NUL-ended fields of `output`.
std::vector<std::string_view> nul_fields(std::string_view output) {
  std::vector<std::string_view> fields;
  while (!output.empty()) {
    const std::size_t nul = output.find('\0');
    fields.push_back(output.substr(0, nul));
    if (nul == std::string_view::npos) break;
    output.remove_prefix(nul + 1);
  }
  return fields;
}

// The filter drivers with a clean or process command, from
// `git config -z --get-regexp`: "filter.<name>.clean\n<command>" fields.
// Nothing configured makes git config fail; so does a config it cannot
// read, and then every driver counts as configured.
std::optional<std::vector<std::string>> configured_filters(
    const GitRepo& repo) {
  auto listed =
      run(repo, {"config", "-z", "--get-regexp", "^filter\\."}, {}, {});
  if (!listed.result.ok()) {
    if (listed.result.error().kind == GitErrorKind::failed &&
        listed.stderr_text.empty()) {
      return std::vector<std::string>{};
    }
    return std::nullopt;
  }
  std::vector<std::string> drivers;
  for (const std::string_view field : nul_fields(listed.result.value())) {
    const std::size_t newline = field.find('\n');
    const std::string_view key = field.substr(0, newline);
    const std::string_view value =
        newline == std::string_view::npos ? "" : field.substr(newline + 1);
    const std::size_t last_dot = key.rfind('.');
    if (!key.starts_with("filter.") || last_dot <= 7 || value.empty()) {
      continue;
    }
    const std::string_view variable = key.substr(last_dot + 1);
    if (variable == "clean" || variable == "process") {
      drivers.emplace_back(key.substr(7, last_dot - 7));
    }
  }
  return drivers;
}

}  // namespace

util::Result<std::vector<bool>, GitError> cleaned_by_filter(
    const GitRepo& repo, const std::vector<std::string>& paths) {
  std::vector<bool> cleaned(paths.size(), false);
  if (paths.empty()) return cleaned;
  const std::vector<std::string> args = {"check-attr", "-z", "--stdin",
                                         "filter"};
  std::string input;
  for (const std::string& path : paths) {
    input += path;
    input += '\0';
  }
  auto output = run_git_streamed(repo, args, std::move(input), {});
  if (!output.ok()) return util::fail(std::move(output.error()));
  // "<path>\0filter\0<value>\0" for each path, in the order given.
  const std::vector<std::string_view> fields = nul_fields(output.value());
  if (fields.size() < paths.size() * 3) {
    return util::fail(unreadable(args, "fewer answers than paths"));
  }
  std::vector<std::string_view> drivers(paths.size());
  bool any = false;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string_view value = fields[i * 3 + 2];
    if (value != "unspecified" && value != "unset") {
      drivers[i] = value;
      any = true;
    }
  }
  if (!any) return cleaned;
  const auto configured = configured_filters(repo);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (drivers[i].empty()) continue;
    cleaned[i] =
        !configured || std::find(configured->begin(), configured->end(),
                                 drivers[i]) != configured->end();
  }
  return cleaned;
}

std::optional<GitError> stream_blobs(const GitRepo& repo,
                                     const std::vector<std::string>& ids,
                                     BlobReader::Sink sink) {
  if (ids.empty()) return std::nullopt;
  const std::vector<std::string> args = {"cat-file", "--batch"};
  std::string input;
  input.reserve(ids.size() * 41);
  for (const std::string& id : ids) {
    input += id;
    input += '\n';
  }
  BlobReader reader(ids.size(), std::move(sink));
  auto output = run_git_streamed(
      repo, args, std::move(input),
      [&reader](std::string_view piece) { reader.feed(piece); });
  if (!output.ok()) return std::move(output.error());
  auto read = reader.finish();
  if (!read.ok()) return unreadable(args, read.error());
  return std::nullopt;
}

util::Result<std::vector<std::optional<std::string>>, GitError> read_blobs(
    const GitRepo& repo, const std::vector<std::string>& ids) {
  std::vector<std::optional<std::string>> blobs(ids.size());
  auto error = stream_blobs(
      repo, ids, [&blobs](std::size_t index, std::optional<std::string> blob) {
        blobs[index] = std::move(blob);
      });
  if (error) return util::fail(std::move(*error));
  return blobs;
}

}  // namespace hushtally::diff
