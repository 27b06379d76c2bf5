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

#include "cli/tool_help.h"
#include "model/suppression.h"
#include "report/markdown.h"
#include "report/stats.h"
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
    {"github",
     "GitHub Actions annotations, and the markdown report in the job summary "
     "when GITHUB_STEP_SUMMARY names a file"},
    {"rdjsonl", "reviewdog diagnostics, one JSON object per line"},
    {"checkstyle", "Checkstyle XML, for review tools that read it"},
    {"csv",
     "With --history: one row per commit and tool, for spreadsheets and "
     "dashboards"},
    {"svg",
     "With --history: a line chart of the suppressions per tool over time, "
     "as a standalone SVG image"},
};
inline constexpr ValueHelp k_color_values[] = {
    {"auto",
     "Color only when stdout is a terminal and color is not suppressed"},
    {"always", "Always emit color, even through a pipe"},
    {"never", "Never emit color"},
};
// In table order, from the tool table; the parser maps a value to the
// tool of its index.
inline constexpr auto k_tool_values = [] {
  std::array<ValueHelp, std::size(tools::k_tools)> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = {tools::k_tools[i].name, tools::k_tools[i].help};
  }
  return values;
}();
// In tools::Category order, from the table of categories.
inline constexpr auto k_category_values = [] {
  std::array<ValueHelp, std::size(tools::k_categories)> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = {tools::k_categories[i].name, tools::k_categories[i].help};
  }
  return values;
}();
// In scan::Kind order.
inline constexpr ValueHelp k_kind_values[] = {
    {"unjustified", "A suppression that gives no reason for silencing"},
    {"blanket", k_blanket_help},
    {"expired",
     "A suppression whose justification says `until YYYY-MM-DD` or "
     "`expires YYYY-MM-DD`, with that date before today (UTC) or --as-of"},
    {"widened",
     "With --diff: a suppression the change left as it was but whose reach "
     "it widened (a region's end removed or moved). Kept whatever --only "
     "names"},
    {"covers-added-lines",
     "With --diff and --diff-covered: a suppression the change left as it "
     "was whose silenced lines hold lines it added"},
};
static_assert(std::size(k_kind_values) == scan::k_kind_count);

// The value of a default as the help shows it, for the checks below.
constexpr std::uint64_t decimal_value(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The --max-entries, --stats-depth and --stats-limit defaults as the help
// shows them.
inline constexpr std::string_view k_max_entries_default = "20";
inline constexpr std::string_view k_stats_depth_default = "1";
inline constexpr std::string_view k_stats_limit_default = "20";
static_assert(decimal_value(k_max_entries_default) ==
              report::k_default_max_entries);
static_assert(decimal_value(k_stats_depth_default) ==
              report::k_default_stats_depth);
static_assert(decimal_value(k_stats_limit_default) ==
              report::k_default_stats_limit);

enum class OptionId : std::uint8_t {
  format,
  color,
  tool,
  category,
  only,
  as_of,
  exclude,
  hidden,
  no_config_suppressions,
  baseline,
  write_baseline,
  stats,
  stats_depth,
  stats_limit,
  fail_if_found,
  fail_if_violations,
  github_repo,
  github_sha,
  max_entries,
  diff,
  diff_base,
  diff_covered,
  config,
  no_config,
  config_from_head,
  print_config,
  threads,
  history,
  history_since,
  history_every,
  history_cache,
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
  // An option that must be given too, if any; "A|B|C" for any of these.
  std::string_view needs = {};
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
    {OptionId::tool, "--tool", "", "NAME", k_tool_option_help, "",
     k_tool_values, true},
    {OptionId::category, "--category", "", "NAME",
     "Only report the tools of this category. Repeat to allow several; with "
     "--tool, the tools of both are reported",
     "", k_category_values, true},
    {OptionId::only, "--only", "", "KIND",
     "Only report this kind of suppression. Repeat to allow several; omit for "
     "all of them",
     "", k_kind_values, true},
    {OptionId::as_of,
     "--as-of",
     "",
     "DATE",
     "The day expiry dates are judged against, as YYYY-MM-DD, for --only "
     "expired and --stats. Defaults to today (UTC)",
     "",
     {}},
    {OptionId::exclude,
     "--exclude",
     "",
     "GLOB",
     "Leave out the files and directories this pattern matches, in "
     "gitignore syntax, relative to each given path; a directory it matches "
     "is not walked. Repeat for several. Applies to --diff too",
     "",
     {},
     true},
    {OptionId::hidden,
     "--hidden",
     "",
     "",
     "Walk hidden files and directories too (never .git or .jj). The "
     "--diff change takes every changed file anyway",
     "",
     {}},
    {OptionId::no_config_suppressions,
     "--no-config-suppressions",
     "",
     "",
     "Report the comments and attributes alone: read no tool's "
     "configuration file (pyproject.toml, Cargo.toml, .shellcheckrc, ...) "
     "for the rules its settings switch off",
     "",
     {}},
    {OptionId::baseline,
     "--baseline",
     "",
     "FILE",
     "Report only the suppressions this baseline file does not hold, matched "
     "by path, tool, scope, rules and directive text, not by line. A missing "
     "or malformed file stops the run",
     "",
     {}},
    {OptionId::write_baseline,
     "--write-baseline",
     "",
     "FILE",
     "Write what would be reported to this baseline file, then report "
     "against it. With --baseline, write only the entries that still match "
     "(stale ones drop, new suppressions are not taken in). Not with --diff",
     "",
     {}},
    {OptionId::stats,
     "--stats",
     "",
     "",
     "Report totals instead of entries: per tool, per rule and per "
     "directory, justified and unjustified, with the counts of files, "
     "errors and expired suppressions. In the human, json and markdown "
     "formats",
     "",
     {}},
    {OptionId::stats_depth,
     "--stats-depth",
     "",
     "N",
     "How many directory levels below each given path --stats and "
     "--history count by. Must be at least 1",
     k_stats_depth_default,
     {},
     false,
     "--stats|--history|--history-since"},
    {OptionId::stats_limit,
     "--stats-limit",
     "",
     "N",
     "Most rows each --stats table shows in the human and markdown formats, "
     "with a line counting the rest; 0 shows every row. With --history, the "
     "most rules, directories and files each commit lists, and the most "
     "commits the markdown table shows",
     k_stats_limit_default,
     {},
     false,
     "--stats|--history|--history-since"},
    {OptionId::fail_if_found,
     "--fail-if-found",
     "",
     "",
     "Exit 1 when any suppression is reported",
     "",
     {}},
    {OptionId::fail_if_violations,
     "--fail-if-violations",
     "",
     "",
     "Exit 1 when a reported suppression breaks a rule of the configuration "
     "file's policy. Without this and --fail-if-found, the file's `gate` "
     "decides",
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
     "diff added, and those whose reach it widened. Without --diff-base the "
     "change is the tracked work tree "
     "against HEAD: a new file counts once it is added (`git add -N` "
     "included), an untracked one does not. Parses only the files the change "
     "touched, hidden and ignored ones included",
     "",
     {}},
    {OptionId::diff_base,
     "--diff-base",
     "",
     "REF",
     "Base the --diff comparison is taken from: any git revision or range. A "
     "plain ref uses three-dot / merge-base semantics \u2014 the comparison "
     "starts where this branch forked, so later base-branch commits are never "
     "reported as this branch's own changes \u2014 while A..B compares B "
     "with A, and A...B compares B with where the two forked, each reading "
     "the files as B has them rather than from the work tree. A shallow "
     "clone must hold the fork point",
     "",
     {},
     false,
     "--diff"},
    {OptionId::diff_covered,
     "--diff-covered",
     "",
     "",
     "Also report the suppressions the change left as they were but whose "
     "silenced lines now hold lines it added (covers-added-lines): code "
     "added inside a region, an item or a file a suppression silences. Off "
     "by default, since a file-wide suppression would be reported on every "
     "edit of its file",
     "",
     {},
     false,
     "--diff"},
    {OptionId::config,
     "--config",
     "",
     "FILE",
     "Read the configuration (defaults and policy rules) from this file "
     "instead of the hushtally.toml or .hushtally.toml of the current "
     "directory or the nearest one above it in the repository. With --diff, "
     "a file in the repository is read as the base revision has it",
     "",
     {}},
    {OptionId::no_config,
     "--no-config",
     "",
     "",
     "Read no configuration file: the command line alone decides",
     "",
     {}},
    {OptionId::config_from_head,
     "--config-from-head",
     "",
     "",
     "With --diff, read the configuration as the change leaves it (the work "
     "tree, or a range's end) instead of from the base revision, where a "
     "pull request cannot loosen it",
     "",
     {},
     false,
     "--diff"},
    {OptionId::print_config,
     "--print-config",
     "",
     "",
     "Print the configuration in effect (its file, each setting and where "
     "it comes from, every rule) and exit, without scanning. As JSON with "
     "--format json",
     "",
     {}},
    {OptionId::threads,
     "--threads",
     "-j",
     "N",
     "How many files to scan at once, each on its own thread. The report is "
     "the same whatever the number; 1 scans on one thread",
     "the available cores",
     {}},
    {OptionId::history,
     "--history",
     "",
     "SPEC",
     "Report the suppressions of the tree at each commit of a stretch of "
     "history instead, read from git without checking anything out: the "
     "last N first-parent commits of HEAD (200), of another revision "
     "(200@origin/main), or those of a range (v1.0..main). The files of each "
     "commit are the ones a full scan of its checkout reads. One line per "
     "commit in the human format; json, csv, markdown (with a chart) and svg "
     "(a chart) too",
     "",
     {}},
    {OptionId::history_since,
     "--history-since",
     "",
     "DATE",
     "Only the commits of the history committed on or after this day "
     "(YYYY-MM-DD, UTC); without --history, every first-parent commit of "
     "HEAD since then",
     "",
     {}},
    {OptionId::history_every,
     "--history-every",
     "",
     "STEP",
     "One point of the history per STEP: a count of commits (10: every "
     "tenth, back from the newest), day or week (the newest commit of each, "
     "UTC, weeks from Monday)",
     "1",
     {},
     false,
     "--history|--history-since"},
    {OptionId::history_cache,
     "--history-cache",
     "",
     "DIR",
     "Keep what each file's content was found to hold in this directory, in "
     "one pack file per hushtally version, so that later --history runs "
     "scan only what is new. Safe to delete",
     "",
     {},
     false,
     "--history|--history-since"},
    {OptionId::help, "--help", "-h", "", "Print help", "", {}},
    {OptionId::version, "--version", "-V", "", "Print version", "", {}},
};

inline constexpr std::string_view k_about =
    "Report every lint and type-check suppression comment in a source tree.";
// The paragraphs of the --help screen before the exit codes: these, the
// first being k_about, then the languages (description() puts them
// together), then k_description_rest.
inline constexpr std::string_view k_description_intro =
    "Report every lint and type-check suppression comment in a source tree.\n"
    "\n"
    "Suppressions are parsed natively \u2014 the tools whose rules are being "
    "silenced are never invoked \u2014 so this is fast enough to run on every "
    "pull request.";
inline constexpr std::string_view k_description_rest =
    "Directories are walked honouring .gitignore, .ignore, the repository's "
    "info/exclude and the core.excludesFile that git's system, global or "
    "repository configuration sets, includes followed.\n"
    "\n"
    "With --diff, only the suppressions the change added are reported, which "
    "is the review case: `hushtally --diff --diff-base main`.\n"
    "\n"
    "--format markdown renders that report as a pull-request comment body; "
    "pass --github-repo and --github-sha to link each suppression to its "
    "source, and --max-entries to change how many it lists.\n"
    "\n"
    "A hushtally.toml or .hushtally.toml in the current directory, or the "
    "nearest one above it in the repository, sets the defaults of --tool, "
    "--exclude, --hidden, --baseline, --github-repo and the exit status, and "
    "the policy: named rules every reported suppression must satisfy, whose "
    "violations every format reports. A --diff run reads it from the base "
    "revision. --print-config shows what is in effect.";

struct ExitCodeHelp {
  std::string_view status;
  std::string_view meaning;
};
inline constexpr ExitCodeHelp k_exit_codes[] = {
    {"0", "the scan completed"},
    {"1",
     "--fail-if-found was given and at least one suppression was reported, "
     "or --fail-if-violations (or the configuration's gate) and a reported "
     "suppression breaks a rule"},
    {"2",
     "the scan could not run or could not complete (a bad argument, or an "
     "unreadable path or file)"},
};

inline constexpr std::string_view k_paths_label = "[PATHS]...";
inline constexpr std::string_view k_paths_value_name = "PATHS";
inline constexpr std::string_view k_paths_help =
    "Files and/or directories to scan. Directories are walked recursively, "
    "honouring .gitignore";
inline constexpr std::string_view k_paths_default = ".";

inline constexpr std::string_view k_usage =
    "Usage: hushtally [OPTIONS] [PATHS]...";
inline constexpr std::string_view k_version_line =
    "hushtally " HUSHTALLY_VERSION;

// "--format <FORMAT>" or "--diff": how the help and messages name an option.
std::string display_of(const OptionSpec& spec);

// "human, json, markdown": the value names, in order.
std::string joined_value_names(std::span<const ValueHelp> values);

// The help screens fit a terminal this many columns wide: help texts are
// wrapped between words.
inline constexpr std::size_t k_help_width = 80;

// The paragraphs of the --help screen and the manual before the exit
// codes, one blank line between two; the one on languages is written from
// the table of languages.
std::string description();

// The -h screen: one entry per option, value names only.
std::string short_help();

// The --help screen: the long description, and every listed value with its
// help line.
std::string long_help();

}  // namespace hushtally::cli
