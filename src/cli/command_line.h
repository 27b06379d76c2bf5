// The command line: what can be typed, its help and version screens, and
// the one parse that turns the process arguments into a Cli record. The
// parser never exits the process; help, version and usage errors come back
// as an EarlyExit for the entry point to print.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/exit_status.h"
#include "history/history.h"
#include "history/log.h"
#include "model/language.h"
#include "model/suppression.h"
#include "report/markdown.h"
#include "report/stats.h"
#include "scan/filter.h"
#include "tools/registry.h"
#include "util/date.h"

namespace hushtally::cli {

enum class Format : std::uint8_t {
  human,
  json,
  markdown,
  sarif,
  gitlab,
  github,
  rdjsonl,
  checkstyle,
  csv,
  svg,
};

// `auto` is a keyword, hence the underscore; the command-line name is "auto".
enum class ColorMode : std::uint8_t { auto_, always, never };

// The command-line value names: "human", "json", ...; "auto", "always",
// "never".
std::string_view name_of(Format format);
std::string_view name_of(ColorMode mode);

// What was typed, with the defaults filled in.
struct Cli {
  std::vector<model::NativePath> paths{"."};  // raw bytes, never empty
  Format format = Format::human;
  ColorMode color = ColorMode::auto_;
  // In the order given; with neither, every tool that runs by default.
  std::vector<model::Tool> tools;
  std::vector<tools::Category> categories;
  std::vector<scan::Kind> only;  // in the order given; empty: every kind
  std::optional<util::CivilDate> as_of;  // absent: today (UTC)
  std::vector<std::string> exclude;      // gitignore patterns, in order
  bool hidden = false;
  std::optional<std::string> baseline;        // a file to read
  std::optional<std::string> write_baseline;  // a file to write; not --diff
  bool stats = false;
  std::uint32_t stats_depth = report::k_default_stats_depth;  // 1 or more
  std::uint32_t stats_limit = report::k_default_stats_limit;  // 0: no limit
  bool fail_if_found = false;
  bool fail_if_violations = false;
  std::optional<std::string> github_repo;  // passed validate_owner_repo
  std::optional<std::string> github_sha;   // passed validate_commit_sha
  std::uint32_t max_entries = report::k_default_max_entries;  // 1 or more
  bool diff = false;
  std::optional<std::string> diff_base;  // only with diff; never starts '-'
  bool diff_covered = false;             // only with diff
  std::optional<std::string> config;     // a file to read; not with no_config
  bool no_config = false;
  bool no_config_suppressions = false;  // comments and attributes alone
  bool config_from_head = false;        // only with diff
  bool print_config = false;
  std::optional<std::uint32_t> threads;         // 1 or more; absent: every core
  std::optional<history::HistorySpec> history;  // --history, --history-since
  history::Every history_every{};
  std::optional<std::string> history_cache;  // a directory

  friend bool operator==(const Cli&, const Cli&) = default;
};

enum class Stream : std::uint8_t { out, err };

// --help, --version or a usage error: print `text` to `stream` and end the
// process with `status`.
struct EarlyExit {
  std::string text;
  ExitStatus status = ExitStatus::success;
  Stream stream = Stream::out;
};

using ParseOutcome = std::variant<Cli, EarlyExit>;

// Parses the arguments after the program name. Help (-h short, --help long)
// and the version line go to standard output with status 0; every usage
// error goes to standard error with status 2 and names the option and the
// offending value. Values are checked once every argument is read, before
// help is looked at; --version answers as soon as it is read.
ParseOutcome parse_command_line(std::span<const std::string> args);

}  // namespace hushtally::cli
