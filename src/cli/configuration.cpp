#include "cli/configuration.h"

#include <sys/stat.h>

#include <vector>

#include "cli/locations.h"
#include "diff/tree_files.h"
#include "report/values.h"
#include "scan/paths.h"
#include "util/file.h"
#include "util/text.h"

namespace hushtally::cli {
namespace {

constexpr std::size_t k_short_id = 7;

std::string joined(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (name.starts_with('/')) return std::string(name);
  std::string path(dir);
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

// `path` with "." and ".." taken by name, '/'-separated; nothing when a
// relative one leaves where it starts.
std::optional<std::string> lexical(std::string_view path) {
  const auto names = scan::lexical_names(path);
  if (!names) return std::nullopt;
  std::string text = path.starts_with('/') ? "/" : "";
  for (const std::string_view name : *names) {
    if (!text.empty() && text.back() != '/') text += '/';
    text += name;
  }
  return text;
}

std::string parent_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// One directory the file is looked for in, nearest first.
struct Level {
  std::string absolute;
  std::string from_cwd;  // "", "..", "../.."
  std::string in_repo;   // "" at the top, "sub/" below it; with git only
};

// From `cwd` up to `top` (the work tree's root), or `cwd` alone outside a
// work tree: a file above the repository is no part of it. `prefix` is
// where `cwd` is below the top, "sub/dir/".
std::vector<Level> levels_from(const std::string& cwd,
                               const std::optional<std::string>& top,
                               std::string prefix) {
  std::vector<Level> levels{{cwd, "", prefix}};
  if (!top) return levels;
  std::string dir = cwd;
  std::string from;
  while (dir != *top && dir != "/" && !prefix.empty()) {
    dir = parent_of(dir);
    from = from.empty() ? ".." : from + "/..";
    prefix.pop_back();
    prefix.resize(prefix.rfind('/') + 1);  // npos + 1 is 0: the top
    levels.push_back({dir, from, prefix});
  }
  return levels;
}

// The prefix of `cwd` below `top`, as git gives it: "" or "sub/dir/".
std::string prefix_below(const std::string& cwd, const std::string& top) {
  if (cwd.size() <= top.size()) return "";
  std::string prefix = cwd.substr(top == "/" ? 1 : top.size() + 1);
  return prefix + "/";
}

ConfigError config_error(std::string file, const policy::ConfigError& error,
                         std::string hint_suffix = {}) {
  return ConfigError{std::move(file), error.position.line,
                     error.position.column, error.message,
                     error.hint + hint_suffix};
}

RunError unreadable(const std::string& shown, const std::string& reason) {
  return RunError{ConfigError{
      shown, 0, 0, "cannot read the configuration: " + reason,
      "pass a regular file with --config FILE, or --no-config to read none"}};
}

// Where a configuration file is looked for: a directory and the names,
// the first before the second.
struct Spot {
  Level level;
  std::vector<std::string> names;
};

// A file the run may use, as found: where and what it holds.
struct Candidate {
  Level level;
  std::string name;
  std::string content;
};

std::vector<Spot> spots_of(std::vector<Level> levels) {
  std::vector<Spot> spots;
  for (Level& level : levels) {
    spots.push_back({std::move(level),
                     {std::begin(policy::k_config_names),
                      std::end(policy::k_config_names)}});
  }
  return spots;
}

std::string repo_path(const Candidate& candidate) {
  return candidate.level.in_repo + std::string(candidate.name);
}

RunError two_files(const Spot& spot, const std::string& where) {
  return RunError{ConfigError{
      joined(spot.level.from_cwd, spot.names.back()), 0, 0,
      "both " + spot.names.front() + " and " + spot.names.back() + " are in " +
          where + ", and only one can be the configuration",
      "keep one of them"}};
}

// The nearest configuration file on disk.
util::Result<std::optional<Candidate>, RunError> find_on_disk(
    const std::vector<Spot>& spots) {
  for (const Spot& spot : spots) {
    std::optional<Candidate> found;
    for (const std::string& name : spot.names) {
      const std::string path = joined(spot.level.absolute, name);
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0) continue;
      auto text = util::read_file(path);
      if (!text.ok()) {
        return util::fail(unreadable(joined(spot.level.from_cwd, name),
                                     util::describe(text.error())));
      }
      if (found) {
        return util::fail(two_files(spot, spot.level.from_cwd.empty()
                                              ? "the current directory"
                                              : spot.level.from_cwd));
      }
      found = Candidate{spot.level, name, std::move(text.value())};
    }
    if (found) return found;
  }
  return std::optional<Candidate>();
}

// The nearest configuration file `revision` holds.
util::Result<std::optional<Candidate>, RunError> find_at(
    const diff::GitRepo& repo, const std::string& revision,
    const std::vector<Spot>& spots) {
  std::vector<std::string> paths;
  for (const Spot& spot : spots) {
    for (const std::string& name : spot.names) {
      paths.push_back(spot.level.in_repo + name);
    }
  }
  auto contents = diff::files_at(repo, revision, paths);
  if (!contents.ok()) return util::fail(RunError{DiffError{contents.error()}});
  std::size_t next = 0;
  for (const Spot& spot : spots) {
    std::optional<Candidate> found;
    for (const std::string& name : spot.names) {
      auto& content = contents.value()[next++];
      if (!content) continue;
      if (found) {
        return util::fail(two_files(
            spot, revision.substr(0, k_short_id) + ":" +
                      (spot.level.in_repo.empty() ? std::string("/")
                                                  : spot.level.in_repo)));
      }
      found = Candidate{spot.level, name, std::move(*content)};
    }
    if (found) return found;
  }
  return std::optional<Candidate>();
}

util::Result<LoadedConfig, RunError> parsed(const Candidate& candidate,
                                            ConfigFile file,
                                            const std::string& hint_suffix) {
  auto config = policy::parse_config(candidate.content);
  if (!config.ok()) {
    return util::fail(
        RunError{config_error(file.shown, config.error(), hint_suffix)});
  }
  LoadedConfig loaded;
  loaded.file = std::move(file);
  loaded.config = std::move(config.value());
  return loaded;
}

ConfigFile disk_file(const Candidate& candidate) {
  return ConfigFile{ConfigFile::Source::disk,
                    joined(candidate.level.from_cwd, candidate.name),
                    candidate.level.absolute, candidate.level.from_cwd,
                    std::nullopt};
}

// The --config file read from disk.
util::Result<Candidate, RunError> read_named(const std::string& path,
                                             const std::string& cwd) {
  auto text = util::read_file(path);
  if (!text.ok())
    return util::fail(unreadable(path, util::describe(text.error())));
  const auto absolute =
      lexical(path.starts_with('/') ? path : cwd + "/" + path);
  Level level{parent_of(absolute.value_or(cwd + "/" + path)), parent_of(path),
              ""};
  return Candidate{level, path, std::move(text.value())};
}

util::Result<LoadedConfig, RunError> load_from_disk(const Cli& cli,
                                                    const std::string& cwd) {
  if (cli.config) {
    auto named = read_named(*cli.config, cwd);
    if (!named.ok()) return util::fail(std::move(named.error()));
    ConfigFile file{ConfigFile::Source::disk, *cli.config,
                    named.value().level.absolute, named.value().level.from_cwd,
                    std::nullopt};
    return parsed(named.value(), std::move(file), "");
  }
  const std::optional<std::string> top = work_tree_root(cwd);
  auto found = find_on_disk(spots_of(
      levels_from(cwd, top, top ? prefix_below(cwd, *top) : std::string())));
  if (!found.ok()) return util::fail(std::move(found.error()));
  if (!found.value()) return LoadedConfig{};
  return parsed(*found.value(), disk_file(*found.value()), "");
}

// What the change does to the configuration file, in two sentences;
// nothing when it leaves the file as it was.
std::optional<std::string> change_note(const std::optional<Candidate>& base,
                                       const std::optional<Candidate>& head,
                                       bool from_head) {
  if (!base && !head) return std::nullopt;
  if (base && head && repo_path(*base) == repo_path(*head) &&
      base->content == head->content) {
    return std::nullopt;
  }
  std::string text = "This change ";
  if (!base) {
    text += "adds " + repo_path(*head) + ", a configuration of the policy.";
  } else if (!head) {
    text += "removes " + repo_path(*base) + ", the policy's configuration.";
  } else if (repo_path(*base) == repo_path(*head)) {
    text += "edits " + repo_path(*head) + ", the policy's configuration.";
  } else {
    text += "puts " + repo_path(*head) + " in place of " + repo_path(*base) +
            " as the policy's configuration.";
  }
  if (from_head) {
    return text + (head ? " This report applies it as the change leaves it "
                          "(--config-from-head)."
                        : " This report applies no policy "
                          "(--config-from-head).");
  }
  return text + (base ? " This report applies it as the base revision has "
                        "it; the change takes effect once merged."
                      : " This report applies the base revision's, which "
                        "has none; the file takes effect once merged.");
}

std::string_view k_base_hint =
    "; a --diff run reads the configuration from its base revision, which "
    "the change cannot edit (--config-from-head reads the change's own)";

// The baseline the file names, as `revision` holds it; nothing when the
// path leaves the repository and is read from disk like any other.
util::Result<std::optional<std::string>, RunError> baseline_at(
    const diff::GitRepo& repo, const std::string& revision,
    const Candidate& chosen, const std::string& baseline,
    const std::string& shown) {
  if (baseline.starts_with('/')) return std::optional<std::string>();
  const auto path = lexical(chosen.level.in_repo + baseline);
  if (!path) return std::optional<std::string>();
  auto contents = diff::files_at(repo, revision, {*path});
  if (!contents.ok()) return util::fail(RunError{DiffError{contents.error()}});
  if (!contents.value().front()) {
    return util::fail(
        RunError{BaselineError{BaselineError::Step::read, shown,
                               "the revision holds no such regular file"}});
  }
  return std::move(contents.value().front());
}

// The spots a --diff run looks in: the --config file's, when it is in the
// work tree, or every directory from here up to the top.
std::optional<std::vector<Spot>> change_spots(const Cli& cli,
                                              const std::string& cwd,
                                              const std::string& root) {
  if (!cli.config) {
    return spots_of(levels_from(cwd, root, prefix_below(cwd, root)));
  }
  const std::string& path = *cli.config;
  const auto absolute =
      lexical(path.starts_with('/') ? path : cwd + "/" + path);
  const auto top = scan::lexical_names(root);
  const auto names = absolute ? scan::lexical_names(*absolute) : std::nullopt;
  if (!top || !names || names->size() <= top->size() ||
      !std::equal(top->begin(), top->end(), names->begin())) {
    return std::nullopt;  // outside the work tree: no change can edit it
  }
  std::string in_repo;
  for (std::size_t i = top->size(); i + 1 < names->size(); ++i) {
    in_repo += std::string((*names)[i]) + "/";
  }
  Level level{parent_of(*absolute), parent_of(path), in_repo};
  return std::vector<Spot>{{level, {std::string(names->back())}}};
}

util::Result<LoadedConfig, RunError> load_at_base(
    const Cli& cli, const std::string& cwd, const diff::OpenedRepo& opened) {
  const diff::GitRepo& repo = opened.repo;
  const diff::DiffBase& base = opened.base;
  // The top as the report's paths take it, from the nearest .git entry;
  // without one, the current directory stands for it.
  const std::string top = work_tree_root(cwd).value_or(cwd);
  const auto spots = change_spots(cli, cwd, top);
  if (!spots) return load_from_disk(cli, cwd);

  auto at_base = find_at(repo, base.from, *spots);
  if (!at_base.ok()) return util::fail(std::move(at_base.error()));
  auto at_head =
      base.to ? find_at(repo, *base.to, *spots) : find_on_disk(*spots);
  if (!at_head.ok()) return util::fail(std::move(at_head.error()));
  const std::optional<Candidate>& chosen =
      cli.config_from_head ? at_head.value() : at_base.value();
  const std::optional<std::string> revision =
      cli.config_from_head ? base.to : std::optional<std::string>(base.from);
  std::optional<std::string> note =
      change_note(at_base.value(), at_head.value(), cli.config_from_head);
  if (!chosen) {
    if (cli.config) {
      return util::fail(unreadable(
          *cli.config, revision
                           ? "the revision " + revision->substr(0, k_short_id) +
                                 " holds no such regular file"
                           : "no such file"));
    }
    LoadedConfig none;
    none.change_note = std::move(note);
    return none;
  }
  ConfigFile file = disk_file(*chosen);
  if (revision) {
    file.source = cli.config_from_head ? ConfigFile::Source::head
                                       : ConfigFile::Source::base;
    file.shown = revision->substr(0, k_short_id) + ":" + repo_path(*chosen);
    file.revision = revision;
  }
  auto loaded =
      parsed(*chosen, std::move(file),
             revision && !cli.config_from_head ? std::string(k_base_hint) : "");
  if (!loaded.ok()) return loaded;
  loaded.value().change_note = std::move(note);
  const auto& baseline = loaded.value().config.settings.baseline;
  if (revision && baseline && !cli.baseline && !cli.write_baseline) {
    const std::string shown = revision->substr(0, k_short_id) + ":" +
                              chosen->level.in_repo + baseline->value;
    auto text = baseline_at(repo, *revision, *chosen, baseline->value, shown);
    if (!text.ok()) return util::fail(std::move(text.error()));
    if (text.value()) {
      loaded.value().baseline = HeldBaseline{shown, std::move(*text.value())};
    }
  }
  return loaded;
}

// Opens the repository and resolves the base once, for the configuration
// and for the change.
util::Result<LoadedConfig, RunError> load_for_change(const Cli& cli,
                                                     const std::string& cwd) {
  auto opened = diff::GitRepo::open(".", cli.diff_base);
  if (!opened.ok()) return util::fail(RunError{DiffError{opened.error()}});
  auto loaded = load_at_base(cli, cwd, opened.value());
  if (loaded.ok()) loaded.value().repo = std::move(opened.value());
  return loaded;
}

}  // namespace

util::Result<LoadedConfig, RunError> load_config(const Cli& cli) {
  if (cli.no_config) return LoadedConfig{};
  const std::optional<std::string> cwd = current_directory();
  if (!cwd) {
    return util::fail(RunError{
        ConfigError{".", 0, 0,
                    "cannot find the configuration: the current directory "
                    "cannot be read",
                    "run from a directory you can read, or pass --no-config"}});
  }
  return cli.diff ? load_for_change(cli, *cwd) : load_from_disk(cli, *cwd);
}

util::Result<Cli, RunError> apply_config(const Cli& typed,
                                         const LoadedConfig& loaded) {
  Cli cli = typed;
  if (!loaded.file) return cli;
  const policy::Settings& settings = loaded.config.settings;
  // --tool and --category together choose the tools, so either replaces
  // both of the file's.
  if (cli.tools.empty() && cli.categories.empty()) {
    if (settings.tools) cli.tools = settings.tools->value;
    if (settings.categories) cli.categories = settings.categories->value;
  }
  if (settings.exclude) {
    std::vector<std::string> patterns = settings.exclude->value;
    patterns.insert(patterns.end(), typed.exclude.begin(), typed.exclude.end());
    cli.exclude = std::move(patterns);
  }
  if (settings.hidden && settings.hidden->value) cli.hidden = true;
  if (!cli.baseline && !cli.write_baseline && settings.baseline) {
    cli.baseline = joined(loaded.file->from_cwd, settings.baseline->value);
  }
  if (!cli.github_repo && settings.github_repo) {
    const policy::Setting<std::string>& repo = *settings.github_repo;
    auto checked = report::validate_owner_repo(repo.value);
    if (!checked.ok()) {
      return util::fail(RunError{ConfigError{
          loaded.file->shown, repo.at.line, repo.at.column,
          "\"github-repo\" is not an owner/repo name: " + checked.error(),
          "write it as github-repo = \"octo/widgets\""}});
    }
    cli.github_repo = repo.value;
  }
  if (!cli.fail_if_found && !cli.fail_if_violations) {
    const policy::Gate gate =
        settings.gate ? settings.gate->value : policy::Gate::violations;
    cli.fail_if_found = gate == policy::Gate::found;
    cli.fail_if_violations = gate == policy::Gate::violations;
  }
  return cli;
}

}  // namespace hushtally::cli
