// What git's configuration says about ignored files, read without git: the
// core.excludesFile setting, from the files git reads (system, global,
// repository) and the files their [include] and [includeIf] sections name.
// The reading of files is the caller's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace hushtally::util {

// The last core.excludesFile setting of a git configuration text, with a
// leading "~/" (or a lone "~") expanded to `home`. Nothing when the text
// does not set it, or only as a bare boolean. Includes are not followed.
std::optional<std::string> excludes_file_setting(
    std::string_view config, const std::optional<std::string>& home);

// What the conditions of [includeIf "..."] sections are tested against.
struct ConfigContext {
  std::optional<std::string> home;  // expands "~/"
  // The repository's git directory, absolute and free of symbolic links (a
  // linked worktree's own, under the main one's worktrees/); none outside
  // a git repository, where no gitdir: condition holds.
  std::optional<std::string> git_dir;
  // The short name of the checked-out branch, for onbranch: conditions.
  std::optional<std::string> branch;
};

// One configuration file read: its text, nothing when there is no such
// file, or the errno of a failed read.
using ConfigFileReader =
    std::function<Result<std::optional<std::string>, int>(const std::string&)>;

struct ConfigReadError {
  std::string path;
  int code = 0;
};

// The core.excludesFile value git would use, given the paths of the
// configuration files it reads in order of precedence (system, global,
// repository): the last setting wins, each [include] path and each
// [includeIf] path whose condition holds (gitdir:, gitdir/i:, onbranch:)
// is read where it stands, relative paths from the including file's
// directory, "~/" expanded. Missing files are skipped; includes deeper than
// git's limit of 10 are not followed. Nothing when no file sets it.
Result<std::optional<std::string>, ConfigReadError> configured_excludes_file(
    const std::vector<std::string>& files, const ConfigContext& context,
    const ConfigFileReader& read);

// Where git looks for its configuration and the global excludes file.
struct GitEnvironment {
  std::optional<std::string> home;             // $HOME
  std::optional<std::string> xdg_config_home;  // $XDG_CONFIG_HOME
  std::optional<std::string> config_global;    // $GIT_CONFIG_GLOBAL
  // The system configuration file: $GIT_CONFIG_SYSTEM, else /etc/gitconfig;
  // none when $GIT_CONFIG_NOSYSTEM is true, and none unless set here.
  std::optional<std::string> config_system;

  // The variables of this process; empty values count as unset.
  static GitEnvironment from_process();

  // The user configuration files git reads, in order (later ones override):
  // $GIT_CONFIG_GLOBAL alone when set, else the XDG file and ~/.gitconfig.
  std::vector<std::string> config_files() const;

  // The excludes file git uses when core.excludesFile is not set:
  // $XDG_CONFIG_HOME/git/ignore, else ~/.config/git/ignore.
  std::optional<std::string> default_excludes_file() const;
};

// Whether an environment variable's value is true as git reads a boolean:
// true, yes, on or a non-zero number, in any case; false when unset.
bool git_env_bool(const char* value);

}  // namespace hushtally::util
