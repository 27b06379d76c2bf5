// The declaration of the command line: every option with its value name,
// help text, default, listed values and relations, and the -h and --help
// screens drawn from it. The parser registers the same table with CLI11, so
// the screens and the parse cannot drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "model/suppression.h"
#include "report/markdown.h"
#include "scan/filter.h"
#include "tools/registry.h"

namespace hushtally::cli {

struct ValueHelp {
  std::string_view name;
  std::string_view help;
};

// Declaration order is the enumeration's order.
inline constexpr ValueHelp k_format_values[] = {
    {"human", "One line per suppression, for a person reading a terminal"},
    {"json", "The full report envelope as JSON, for machines"},
    {"markdown", "A pull-request comment body, for the GitHub Action"},
    {"sarif", "A SARIF 2.1.0 log, for code-scanning uploads"},
    {"gitlab", "A GitLab Code Quality report, for merge requests"},
};
inline constexpr ValueHelp k_color_values[] = {
    {"auto",
     "Color only when stdout is a terminal and color is not suppressed"},
    {"always", "Always emit color, even through a pipe"},
    {"never", "Never emit color"},
};
// In model::Tool order, from the tool table; the parser maps a value to the
// tool of its index.
inline constexpr auto k_tool_values = [] {
  std::array<ValueHelp, std::size(tools::k_tools)> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = {tools::k_tools[i].name, tools::k_tools[i].help};
  }
  return values;
}();
// In scan::Kind order.
inline constexpr ValueHelp k_kind_values[] = {
    {"unjustified", "A suppression that gives no reason for silencing"},
    {"blanket", "A suppression that names no rule, so it silences them all"},
};
static_assert(std::size(k_kind_values) == scan::k_kind_count);

// The --max-entries default as the help shows it.
inline constexpr std::string_view k_max_entries_default = "20";
static_assert([] {
  std::uint64_t value = 0;
  for (const char c : k_max_entries_default) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value == report::k_default_max_entries;
}());

enum class OptionId : std::uint8_t {
  format,
  color,
  tool,
  only,
  fail_if_found,
  github_repo,
  github_sha,
  max_entries,
  diff,
  diff_base,
  threads,
  help,
  version,
};

struct OptionSpec {
  OptionId id;
  std::string_view name;        // "--format"
  std::string_view short_name;  // "-h"; empty for most
  std::string_view value_name;  // "FORMAT"; empty for a flag
  std::string_view help;
  std::string_view default_value;     // as the help shows it; empty for none
  std::span<const ValueHelp> values;  // the only values accepted, if any
  bool repeatable = false;
  std::string_view needs = {};  // an option that must be given too, if any
};

// CLI11's registration and both help screens read this table, in this order.
inline constexpr OptionSpec k_options[] = {
    {OptionId::format, "--format", "", "FORMAT", "Output format", "human",
     k_format_values},
    {OptionId::color, "--color", "", "COLOR",
     "When to colorize the `human` report: `auto` colors only an interactive "
     "terminal with NO_COLOR unset, `always` forces it (through a pipe, a "
     "pager, or into a screenshot), `never` disables it. The `json` and "
     "`markdown` formats are never colorized",
     "auto", k_color_values},
    {OptionId::tool, "--tool", "", "NAME",
     "Only report this tool. Repeat to allow several; omit for all of them", "",
     k_tool_values, true},
    {OptionId::only, "--only", "", "KIND",
     "Only report this kind of suppression. Repeat to allow several; omit for "
     "all of them",
     "", k_kind_values, true},
    {OptionId::fail_if_found,
     "--fail-if-found",
     "",
     "",
     "Exit 1 when any suppression is reported",
     "",
     {}},
    {OptionId::github_repo,
     "--github-repo",
     "",
     "OWNER/REPO",
     "The `owner/repo` the `markdown` format links suppressions to. Without "
     "it (or --github-sha) locations render as plain `path:line` text",
     "",
     {}},
    {OptionId::github_sha,
     "--github-sha",
     "",
     "SHA",
     "The commit the `markdown` format pins its permalinks to",
     "",
     {}},
    {OptionId::max_entries,
     "--max-entries",
     "",
     "N",
     "Most suppressions the `markdown` format lists before it closes with a "
     "line counting the rest. Must be at least 1",
     k_max_entries_default,
     {}},
    {OptionId::diff,
     "--diff",
     "",
     "",
     "Report only the suppressions this change added: those on lines the "
     "diff added. Compares the work tree against HEAD unless --diff-base says "
     "otherwise, and parses only the files the change touched",
     "",
     {}},
    {OptionId::diff_base,
     "--diff-base",
     "",
     "REF",
     "Base the --diff comparison is taken from: any git revision or range. A "
     "plain ref uses three-dot / merge-base semantics \u2014 the comparison "
     "starts where this branch forked, so later base-branch commits are never "
     "reported as this branch's own changes \u2014 while an explicit A..B "
     "range is passed to git as-is",
     "",
     {},
     false,
     "--diff"},
    {OptionId::threads,
     "--threads",
     "-j",
     "N",
     "How many files to scan at once, each on its own thread. The report is "
     "the same whatever the number; 1 scans on one thread",
     "the available cores",
     {}},
    {OptionId::help, "--help", "-h", "", "Print help", "", {}},
    {OptionId::version, "--version", "-V", "", "Print version", "", {}},
};

inline constexpr std::string_view k_usage =
    "Usage: hushtally [OPTIONS] [PATHS]...";
inline constexpr std::string_view k_version_line =
    "hushtally " HUSHTALLY_VERSION;

// "--format <FORMAT>" or "--diff": how the help and messages name an option.
std::string display_of(const OptionSpec& spec);

// "human, json, markdown": the value names, in order.
std::string joined_value_names(std::span<const ValueHelp> values);

// The -h screen: one line per option, value names only.
std::string short_help();

// The --help screen: the long description, and every listed value with its
// help line.
std::string long_help();

}  // namespace hushtally::cli
