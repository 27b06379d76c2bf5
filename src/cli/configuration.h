// The configuration file a run uses: found (hushtally.toml or
// .hushtally.toml, in the current directory or the nearest one above it in
// the work tree), read and parsed once before anything is scanned, and its
// settings laid under the command line's. A --diff run reads it from the
// base revision, which the change it judges cannot edit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "cli/command_line.h"
#include "cli/run_error.h"
#include "diff/git.h"
#include "policy/config.h"
#include "util/result.h"
#include "util/writer.h"

namespace hushtally::cli {

struct ConfigFile {
  enum class Source : std::uint8_t { disk, base, head };
  Source source = Source::disk;
  // How messages name it: "hushtally.toml", "../hushtally.toml", or
  // "1a2b3c4:sub/hushtally.toml" for one read from a commit.
  std::string shown;
  std::string directory;  // absolute: its rules' paths are relative to it
  // Its directory as a path from the run's ("" when the same), which the
  // file's own paths (its baseline) are taken from.
  std::string from_cwd;
  std::optional<std::string> revision;  // the commit it was read from
};

// A baseline file's text as a commit holds it, and how messages name it.
struct HeldBaseline {
  std::string shown;  // "1a2b3c4:.hushtally-baseline.json"
  std::string text;
};

struct LoadedConfig {
  std::optional<ConfigFile> file;  // none: no configuration
  policy::Config config;           // empty without a file
  // --diff: what the change does to the configuration file, one sentence.
  std::optional<std::string> change_note;
  // The file's baseline as the revision it was read from holds it, when
  // the file names one and the command line does not replace it.
  std::optional<HeldBaseline> baseline;
  // --diff: the repository and the base as reading the file resolved them,
  // for the rest of the run to take over.
  std::optional<diff::OpenedRepo> repo;
};

// The configuration `cli` asks for: none with --no-config, the --config
// file, or the one found; in --diff mode from the base revision (the
// change's own with --config-from-head). A file that is missing (with
// --config), unreadable or malformed, or two files where one is looked
// for, stop the run.
util::Result<LoadedConfig, RunError> load_config(const Cli& cli);

// `cli` with the file's settings where the command line sets nothing:
// tools, hidden, the baseline (not with --write-baseline, which starts
// one), the GitHub repository, and the gate unless --fail-if-found or
// --fail-if-violations is given. The file's exclude patterns come before
// the command line's, which so have the last word.
util::Result<Cli, RunError> apply_config(const Cli& cli,
                                         const LoadedConfig& loaded);

// --print-config: the file, each setting in effect with where it comes
// from, and every rule; as JSON with --format json, otherwise as TOML.
std::error_code print_config(const Cli& typed, const Cli& applied,
                             const LoadedConfig& loaded, util::Writer& out);

}  // namespace hushtally::cli
