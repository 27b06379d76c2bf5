#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "comments/languages.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::cli {
namespace {

using model::Tool;

// The vector holds the arguments alone, without the program name, so an empty one stands for a
// bare run and a first element such as "a" is already a path.
ParseOutcome parse(const std::vector<std::string>& args) {
  return parse_command_line(args);
}

// Returns a copy, because the outcome it comes from dies with this call. An accepted command line
// is recorded as a failure and a default EarlyExit goes back, so the caller's own checks still run
// and may fail on top of it.
EarlyExit early_exit_of(const std::vector<std::string>& args) {
  const ParseOutcome outcome = parse(args);
  if (const auto* early = std::get_if<EarlyExit>(&outcome)) return *early;
  // FAIL() and the ASSERT macros return without a value and so do not compile in a function that
  // returns one; ADD_FAILURE records the failure and lets the return below supply a result.
  ADD_FAILURE() << "the command line was accepted";
  return {};
}

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
  const ParseOutcome outcome = parse({});
  ASSERT_TRUE(std::holds_alternative<Cli>(outcome));
  const Cli& cli = std::get<Cli>(outcome);
  EXPECT_EQ(cli.paths, std::vector<std::string>{"."});
  EXPECT_EQ(cli.format, Format::human);
  EXPECT_EQ(cli.color, ColorMode::auto_);
  EXPECT_TRUE(cli.tools.empty());
  EXPECT_TRUE(cli.categories.empty());
  EXPECT_TRUE(cli.only.empty());
  EXPECT_FALSE(cli.fail_if_found);
  EXPECT_EQ(cli.github_repo, std::nullopt);
  EXPECT_EQ(cli.github_sha, std::nullopt);
  EXPECT_EQ(cli.max_entries, 20u);
  EXPECT_FALSE(cli.diff);
  EXPECT_EQ(cli.diff_base, std::nullopt);
}

// One accepted command line. The expected record is given as an edit of the defaults, so a case
// states just the fields its arguments change and a new Cli field with a default needs no change
// in the table.
struct AcceptCase {
  const char* name;
  std::vector<std::string> args;
  // A plain function pointer, so the lambdas in the table cannot capture; a value such as
  // std::string(64, 'a') is built again inside the lambda.
  void (*edit)(Cli&);  // turns the defaults into the expected record
  // gtest finds this by argument-dependent lookup when it prints a parameter. Without it a failing
  // case would be shown as the raw bytes of the struct.
  friend void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }
};
class Accepts : public ::testing::TestWithParam<AcceptCase> {};

// Compares the whole record, so an option that also disturbs a field it has no business with fails
// its case too.
TEST_P(Accepts, GivesTheRecord) {
  const ParseOutcome outcome = parse(GetParam().args);
  if (const auto* early = std::get_if<EarlyExit>(&outcome)) {
    // Shows the parser's own message as the reason, and returns from the test, so the std::get
    // below is reached only with a Cli in the outcome.
    FAIL() << early->text;
  }
  Cli expected;
  GetParam().edit(expected);
  // A mismatch reports only that the records differ, not which field; the case name and its edit
  // show where to look.
  EXPECT_TRUE(std::get<Cli>(outcome) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Accepts,
    ::testing::Values(
        AcceptCase{"PathsInOrder",
                   {"b", "a", "b"},
                   [](Cli& c) {
                     c.paths = {"b", "a", "b"};
                   }},
        AcceptCase{"NonUtf8PathKeptRaw",
                   {"dir/\xff.py"},
                   [](Cli& c) { c.paths = {"dir/\xff.py"}; }},
        AcceptCase{"LoneDashIsAPath", {"-"}, [](Cli& c) { c.paths = {"-"}; }},
        AcceptCase{"BracketedPathsKeptWhole",
                   {"[slug]", "[a,b]"},
                   [](Cli& c) {
                     c.paths = {"[slug]", "[a,b]"};
                   }},
        AcceptCase{"DoubleDashEndsOptions",
                   {"--", "--diff", "-h"},
                   [](Cli& c) {
                     c.paths = {"--diff", "-h"};
                   }},
        AcceptCase{"OptionsBetweenPaths",
                   {"a", "--format", "json", "b"},
                   [](Cli& c) {
                     c.paths = {"a", "b"};
                     c.format = Format::json;
                   }},
        AcceptCase{"JoinedValue",
                   {"--format=markdown"},
                   [](Cli& c) { c.format = Format::markdown; }},
        AcceptCase{"ColorNever",
                   {"--color", "never"},
                   [](Cli& c) { c.color = ColorMode::never; }},
        AcceptCase{"ColorAlways",
                   {"--color=always"},
                   [](Cli& c) { c.color = ColorMode::always; }},
        AcceptCase{"ToolsKeepOrderAndDuplicates",
                   {"--tool", "eslint", "--tool", "ruff", "--tool=eslint"},
                   [](Cli& c) {
                     c.tools = {tools::tool_id("eslint"),
                                tools::tool_id("ruff"),
                                tools::tool_id("eslint")};
                   }},
        AcceptCase{
            "CategoriesBesideTools",
            {"--category", "security", "--tool", "ruff", "--category=type"},
            [](Cli& c) {
              c.tools = {tools::tool_id("ruff")};
              c.categories = {tools::Category::security, tools::Category::type};
            }},
        AcceptCase{
            "OnlyKeepsOrderAndDuplicates",
            {"--only", "blanket", "--only=unjustified", "--only", "blanket"},
            [](Cli& c) {
              c.only = {scan::Kind::blanket, scan::Kind::unjustified,
                        scan::Kind::blanket};
            }},
        AcceptCase{"FormatSarif",
                   {"--format", "sarif"},
                   [](Cli& c) { c.format = Format::sarif; }},
        AcceptCase{"FormatGitlab",
                   {"--format=gitlab"},
                   [](Cli& c) { c.format = Format::gitlab; }},
        AcceptCase{"Flags",
                   {"--fail-if-found", "--diff"},
                   [](Cli& c) {
                     c.fail_if_found = true;
                     c.diff = true;
                   }},
        AcceptCase{"ConfigOptions",
                   {"--config", "ci/h.toml", "--fail-if-violations",
                    "--print-config", "--diff", "--config-from-head"},
                   [](Cli& c) {
                     c.config = "ci/h.toml";
                     c.fail_if_violations = true;
                     c.print_config = true;
                     c.diff = true;
                     c.config_from_head = true;
                   }},
        AcceptCase{
            "NoConfig", {"--no-config"}, [](Cli& c) { c.no_config = true; }},
        AcceptCase{"ShaSevenDigitsUpperCaseKept",
                   {"--github-sha", "ABCDEF1"},
                   [](Cli& c) { c.github_sha = "ABCDEF1"; }},
        AcceptCase{"ShaSixtyFourDigits",
                   {"--github-sha", std::string(64, 'a')},
                   [](Cli& c) { c.github_sha = std::string(64, 'a'); }},
        AcceptCase{"OwnerRepo",
                   {"--github-repo", "a.b/c-d_e"},
                   [](Cli& c) { c.github_repo = "a.b/c-d_e"; }},
        AcceptCase{"MaxEntriesOne",
                   {"--max-entries", "1"},
                   [](Cli& c) { c.max_entries = 1; }},
        AcceptCase{"MaxEntriesLargest",
                   {"--max-entries", "4294967295"},
                   [](Cli& c) { c.max_entries = 4294967295u; }},
        AcceptCase{"MaxEntriesLeadingZeroIsDecimal",
                   {"--max-entries", "010"},
                   [](Cli& c) { c.max_entries = 10; }},
        AcceptCase{"MaxEntriesPlusSign",
                   {"--max-entries=+7"},
                   [](Cli& c) { c.max_entries = 7; }},
        AcceptCase{"DiffBaseRef",
                   {"--diff", "--diff-base", "main"},
                   [](Cli& c) {
                     c.diff = true;
                     c.diff_base = "main";
                   }},
        AcceptCase{"DiffBaseRangeBeforeDiff",
                   {"--diff-base", "A..B", "--diff"},
                   [](Cli& c) {
                     c.diff = true;
                     c.diff_base = "A..B";
                   }},
        AcceptCase{
            "DiffCoveredWithChangeKinds",
            {"--diff-covered", "--diff", "--only", "widened", "--only",
             "covers-added-lines"},
            [](Cli& c) {
              c.diff = true;
              c.diff_covered = true;
              c.only = {scan::Kind::widened, scan::Kind::covers_added_lines};
            }},
        AcceptCase{"AsOfLeapDay",
                   {"--only", "expired", "--as-of", "2028-02-29"},
                   [](Cli& c) {
                     c.only = {scan::Kind::expired};
                     c.as_of = util::CivilDate{2028, 2, 29};
                   }},
        AcceptCase{"ExcludesInOrderWithNegation",
                   {"--exclude", "vendor/", "--exclude=*.gen.py", "--exclude",
                    "!keep.gen.py", "--hidden"},
                   [](Cli& c) {
                     c.exclude = {"vendor/", "*.gen.py", "!keep.gen.py"};
                     c.hidden = true;
                   }},
        AcceptCase{"EscapedHashIsAPattern",
                   {"--exclude", "\\#scratch"},
                   [](Cli& c) { c.exclude = {"\\#scratch"}; }},
        AcceptCase{"BaselineReadAndWrittenToOneFile",
                   {"--baseline", "b.json", "--write-baseline", "b.json"},
                   [](Cli& c) {
                     c.baseline = "b.json";
                     c.write_baseline = "b.json";
                   }},
        AcceptCase{"StatsWithDepthAndNoLimit",
                   {"--stats", "--stats-depth", "3", "--stats-limit=0",
                    "--format", "markdown"},
                   [](Cli& c) {
                     c.stats = true;
                     c.stats_depth = 3;
                     c.stats_limit = 0;
                     c.format = Format::markdown;
                   }},
        AcceptCase{"StatsWithDiff",
                   {"--stats", "--diff", "--format", "json"},
                   [](Cli& c) {
                     c.stats = true;
                     c.diff = true;
                     c.format = Format::json;
                   }},
        AcceptCase{
            "HistoryOfARevisionWithItsOptions",
            {"--history-since", "2024-01-01", "--history", "200@origin/main",
             "--history-every", "week", "--history-cache", "cache", "--format",
             "svg", "--stats-limit", "5"},
            [](Cli& c) {
              c.history = history::HistorySpec{
                  200, "origin/main", {}, util::CivilDate{2024, 1, 1}};
              c.history_every = {history::Every::Unit::week, 1};
              c.history_cache = "cache";
              c.format = Format::svg;
              c.stats_limit = 5;
            }},
        AcceptCase{"HistorySinceAlone",
                   {"--history-since=2024-02-29", "--format", "csv",
                    "--stats-depth", "2"},
                   [](Cli& c) {
                     c.history = history::HistorySpec{
                         {}, "HEAD", {}, util::CivilDate{2024, 2, 29}};
                     c.format = Format::csv;
                     c.stats_depth = 2;
                   }},
        AcceptCase{"HistoryRange",
                   {"--history", "v1.0..main", "--history-every", "10"},
                   [](Cli& c) {
                     c.history = history::HistorySpec{{}, "main", "v1.0", {}};
                     c.history_every = {history::Every::Unit::commits, 10};
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

// The help of --only blanket names what the table of whole-tool names holds,
// and that of --tool every tool that runs only when asked for.
TEST(CommandLine, HelpNamesWhatTheToolTableSays) {
  const std::string_view blanket =
      k_kind_values[static_cast<std::size_t>(scan::Kind::blanket)].help;
  for (const tools::ToolInfo& tool : tools::k_tools) {
    for (const tools::WholeToolRule& entry : tool.whole_tool_rules) {
      const std::string named = "`" + std::string(entry.rule) + "`";
      EXPECT_NE(blanket.find(named), std::string_view::npos) << named;
      EXPECT_NE(blanket.find(" for " + std::string(tool.name)),
                std::string_view::npos)
          << tool.name;
    }
    if (!tools::runs_by_default(tool)) {
      EXPECT_NE(k_tool_option_help.find("`" + std::string(tool.name) + "`"),
                std::string_view::npos)
          << tool.name;
    }
  }
}

TEST(CommandLine, EveryToolNameSelectsItsTool) {
  for (const tools::ToolInfo& tool : tools::k_tools) {
    const ParseOutcome outcome = parse({"--tool", std::string(tool.name)});
    ASSERT_TRUE(std::holds_alternative<Cli>(outcome)) << tool.name;
    EXPECT_EQ(std::get<Cli>(outcome).tools, std::vector<Tool>{tool.id});
  }
}

TEST(CommandLine, EveryCategoryNameSelectsItsCategory) {
  for (const tools::CategoryInfo& category : tools::k_categories) {
    const ParseOutcome outcome =
        parse({"--category", std::string(category.name)});
    ASSERT_TRUE(std::holds_alternative<Cli>(outcome)) << category.name;
    EXPECT_EQ(std::get<Cli>(outcome).categories,
              std::vector<tools::Category>{category.id});
  }
}

// One refused command line. The fragments are pieces rather than the full message, so a case pins
// the offending value, the option and the reason while the wording between them stays free.
struct RejectCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> mentions;  // each must appear in the message
  friend void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }
};
class Rejects : public ::testing::TestWithParam<RejectCase> {};

// What the refusals in the table have in common: the failure status, standard error as the stream,
// the "error: " prefix and the usage line. The case's own fragments are then searched one by one,
// with neither their order nor their place checked.
TEST_P(Rejects, OnStandardErrorWithStatusTwo) {
  const EarlyExit early = early_exit_of(GetParam().args);
  EXPECT_EQ(early.status, ExitStatus::failure);
  EXPECT_EQ(early.stream, Stream::err);
  // rfind with position 0 can match only at the very start, so this is a prefix test that does not
  // scan the rest of the text.
  EXPECT_EQ(early.text.rfind("error: ", 0), 0u) << early.text;
  EXPECT_NE(early.text.find("Usage: hushtally [OPTIONS] [PATHS]..."),
            std::string::npos);
  for (const std::string& mention : GetParam().mentions) {
    EXPECT_NE(early.text.find(mention), std::string::npos)
        << "missing " << mention << " in:\n"
        << early.text;
  }
}

// Stops just before the quoted value so that a case can append its own: "abc123" is one digit
// short, "abc123g" has the length but not the digits. The case with 65 digits checks the phrase
// alone.
const std::string k_sha_reason =
    "expected a commit sha of 7 to 64 hex digits, got ";

INSTANTIATE_TEST_SUITE_P(
    Cases, Rejects,
    ::testing::Values(
        RejectCase{
            "UnknownOption", {"--tools", "eslint"}, {"'--tools'", "'--tool'"}},
        RejectCase{"UnknownShortFlag", {"-x"}, {"'-x'"}},
        RejectCase{"CombinedShortFlags", {"-hV"}, {"'-hV'"}},
        RejectCase{"ToolCaseSensitive",
                   {"--tool", "ESLint"},
                   {"'ESLint'", "--tool <NAME>", "eslint, biome, ruff"}},
        RejectCase{"UnknownCategoryListsTheCategories",
                   {"--category", "style"},
                   {"'style'", "--category <NAME>",
                    "lint, type, security, coverage, format"}},
        RejectCase{
            "FormatCaseSensitive",
            {"--format", "JSON"},
            {"'JSON'", "--format <FORMAT>", "human, json, markdown", "'json'"}},
        RejectCase{"OnlyCaseSensitive",
                   {"--only", "Blanket"},
                   {"'Blanket'", "--only <KIND>", "unjustified, blanket",
                    "'blanket'"}},
        RejectCase{"UnknownKind",
                   {"--only=justified"},
                   {"'justified'", "--only <KIND>", "unjustified, blanket"}},
        RejectCase{
            "MissingKindListsTheKinds",
            {"--only"},
            {"'--only <KIND>'", "value is required", "unjustified, blanket"}},
        RejectCase{"UnknownColor",
                   {"--color=sometimes"},
                   {"'sometimes'", "auto, always, never"}},
        RejectCase{"RepeatedFormat",
                   {"--format", "json", "--format", "human"},
                   {"'--format <FORMAT>'", "multiple times"}},
        RejectCase{"RepeatedFlag",
                   {"--diff", "--diff"},
                   {"'--diff'", "multiple times"}},
        RejectCase{"RepeatedFailIfFound",
                   {"--fail-if-found", "--fail-if-found"},
                   {"'--fail-if-found'", "multiple times"}},
        RejectCase{"RepeatedMaxEntries",
                   {"--max-entries=3", "--max-entries=3"},
                   {"'--max-entries <N>'"}},
        RejectCase{"MissingValueAtEnd",
                   {"--github-sha"},
                   {"'--github-sha <SHA>'", "value is required"}},
        RejectCase{"MissingToolValueListsTheNames",
                   {"--tool"},
                   {"'--tool <NAME>'", "value is required", "eslint, biome"}},
        RejectCase{"JoinedEmptyValueAtEnd",
                   {"--max-entries="},
                   {"'--max-entries <N>'", "value is required"}},
        // The next argument is the value, whatever it looks like.
        RejectCase{
            "OptionWhereValueExpected",
            {"--format", "--diff"},
            {"'--diff'", "'--format <FORMAT>'", "human, json, markdown"}},
        RejectCase{"ValueOnAFlag",
                   {"--fail-if-found=yes"},
                   {"'yes'", "'--fail-if-found'"}},
        RejectCase{"FalseOnAFlag", {"--diff=false"}, {"'false'", "'--diff'"}},
        RejectCase{"ValueOnHelp", {"--help=x"}, {"'x'", "'--help'"}},
        RejectCase{
            "ShaSixDigits",
            {"--github-sha", "abc123"},
            {"'abc123'", "--github-sha <SHA>", k_sha_reason + "\"abc123\""}},
        RejectCase{"ShaNotHex",
                   {"--github-sha=abc123g"},
                   {k_sha_reason + "\"abc123g\""}},
        RejectCase{"ShaSixtyFiveDigits",
                   {"--github-sha", std::string(65, 'a')},
                   {k_sha_reason}},
        RejectCase{"RepoWithoutSlash",
                   {"--github-repo", "octo"},
                   {"'octo'", "--github-repo <OWNER/REPO>",
                    "expected owner/repo, got \"octo\""}},
        RejectCase{"RepoThreeParts",
                   {"--github-repo", "octo/widgets/x"},
                   {"expected owner/repo, got \"octo/widgets/x\""}},
        RejectCase{"RepoDotDot",
                   {"--github-repo", "octo/.."},
                   {"expected owner/repo"}},
        RejectCase{"MaxEntriesZero",
                   {"--max-entries", "0"},
                   {"'0'", "--max-entries <N>", "0 is not in 1..=4294967295"}},
        RejectCase{"MaxEntriesNegative",
                   {"--max-entries", "-1"},
                   {"-1 is not in 1..=4294967295"}},
        RejectCase{"MaxEntriesAboveU32",
                   {"--max-entries", "4294967296"},
                   {"4294967296 is not in 1..=4294967295"}},
        RejectCase{"MaxEntriesAboveI64",
                   {"--max-entries", "9223372036854775808"},
                   {"number too large to fit in target type"}},
        RejectCase{"MaxEntriesBelowI64",
                   {"--max-entries", "-9223372036854775809"},
                   {"number too small to fit in target type"}},
        RejectCase{"MaxEntriesWord",
                   {"--max-entries", "ten"},
                   {"'ten'", "invalid digit found in string"}},
        RejectCase{
            "MaxEntriesTrailingText", {"--max-entries=5x"}, {"invalid digit"}},
        RejectCase{
            "MaxEntriesPlusMinus", {"--max-entries=+-5"}, {"invalid digit"}},
        RejectCase{"MaxEntriesHex", {"--max-entries=0x10"}, {"invalid digit"}},
        RejectCase{"MaxEntriesEmpty",
                   {"--max-entries", ""},
                   {"cannot parse integer from empty string"}},
        RejectCase{"DiffBaseWithoutDiff",
                   {"--diff-base", "main"},
                   {"required arguments were not provided", "--diff"}},
        RejectCase{"DiffCoveredWithoutDiff",
                   {"--diff-covered"},
                   {"required arguments were not provided", "--diff"}},
        // A value such as --output=FILE would reach `git diff` as an option.
        RejectCase{"DiffBaseLikeAnOption",
                   {"--diff", "--diff-base=--output=/tmp/x..y"},
                   {"'--output=/tmp/x..y'", "--diff-base <REF>",
                    "cannot begin with '-'"}},
        RejectCase{"DiffBaseDash",
                   {"--diff", "--diff-base", "-"},
                   {"--diff-base <REF>"}},
        RejectCase{
            "NonUtf8Value",
            {"--diff", "--diff-base", "ma\xffin"},
            {"--diff-base <REF>", "ma\xef\xbf\xbdin", "not valid UTF-8"}},
        RejectCase{
            "NonUtf8UnknownOption", {"--fo\xff"}, {"'--fo\xef\xbf\xbd'"}},
        RejectCase{"AsOfNoSuchDay",
                   {"--as-of", "2027-02-30"},
                   {"--as-of <DATE>",
                    "expected a date as YYYY-MM-DD, got \"2027-02-30\""}},
        RejectCase{"AsOfOtherShape",
                   {"--as-of=27-1-5"},
                   {"expected a date as YYYY-MM-DD"}},
        RejectCase{"ExcludeComment",
                   {"--exclude", "#tmp"},
                   {"--exclude <GLOB>", "a comment excludes nothing"}},
        RejectCase{"ExcludeBlank",
                   {"--exclude", "  "},
                   {"--exclude <GLOB>", "blank pattern"}},
        RejectCase{"ExcludeLoneSlash",
                   {"--exclude", "/"},
                   {"git reads \"/\" as a pattern that names no path"}},
        RejectCase{"ExcludeTwoLines",
                   {"--exclude", "a\nb"},
                   {"a pattern is one line"}},
        RejectCase{"ExcludeUnclosedBracket",
                   {"--exclude", "build[12"},
                   {"--exclude <GLOB>", "at byte 6 never closes"}},
        RejectCase{"ConfigAndNoConfig",
                   {"--config", "h.toml", "--no-config"},
                   {"'--config <FILE>'", "'--no-config'"}},
        RejectCase{"ConfigFromHeadWithoutDiff",
                   {"--config-from-head"},
                   {"required arguments were not provided", "--diff"}},
        RejectCase{
            "BaselineEmptyName", {"--baseline="}, {"'--baseline <FILE>'"}},
        RejectCase{"WriteBaselineWithDiff",
                   {"--diff", "--write-baseline", "b.json"},
                   {"'--write-baseline <FILE>'", "'--diff'"}},
        RejectCase{
            "StatsWithSarif",
            {"--stats", "--format", "sarif"},
            {"'--stats'", "'--format sarif'", "human, json and markdown"}},
        RejectCase{"StatsDepthWithoutStats",
                   {"--stats-depth", "2"},
                   {"required arguments were not provided", "--stats"}},
        RejectCase{"StatsDepthZero",
                   {"--stats", "--stats-depth", "0"},
                   {"0 is not in 1..=4294967295"}},
        RejectCase{"StatsLimitNegative",
                   {"--stats", "--stats-limit=-1"},
                   {"-1 is not in 0..=4294967295"}},
        RejectCase{"StatsLimitWithoutStatsOrHistory",
                   {"--stats-limit", "3"},
                   {"required arguments were not provided",
                    "--stats, --history or --history-since"}},
        RejectCase{"HistoryNotACount",
                   {"--history", "main"},
                   {"--history <SPEC>", "a count of commits"}},
        RejectCase{"HistoryRevisionLikeAnOption",
                   {"--history", "5@--output=x"},
                   {"cannot begin with '-'"}},
        RejectCase{"HistoryEveryWithoutHistory",
                   {"--history-every", "day"},
                   {"--history or --history-since"}},
        RejectCase{"HistoryEveryMonth",
                   {"--history", "5", "--history-every", "month"},
                   {"--history-every <STEP>", "day or week"}},
        RejectCase{"HistoryWithDiff",
                   {"--history", "5", "--diff"},
                   {"'--history <SPEC>'", "'--diff'"}},
        RejectCase{"HistoryWithBaseline",
                   {"--history", "5", "--baseline", "b.json"},
                   {"'--history <SPEC>'", "'--baseline <FILE>'"}},
        RejectCase{"HistoryWithSarif",
                   {"--history", "5", "--format", "sarif"},
                   {"'--format sarif'", "human, json, csv, markdown and svg"}},
        RejectCase{"CsvWithoutHistory",
                   {"--format", "csv"},
                   {"'--format csv'", "'--history <SPEC>'"}},
        RejectCase{"SvgWithStats",
                   {"--stats", "--format", "svg"},
                   {"'--format svg'", "'--history <SPEC>'"}}),
    [](const auto& test) { return std::string(test.param.name); });

const std::vector<std::string> k_help_texts = {
    "Files and/or directories to scan. Directories are walked recursively, "
    "honouring .gitignore",
    "Output format",
    "When to colorize the `human` report: `auto` colors only an interactive "
    "terminal with NO_COLOR unset, `always` forces it (through a pipe, a "
    "pager, or into a screenshot), `never` disables it. The `json` and "
    "`markdown` formats are never colorized",
    "Only report this tool. Repeat to allow several; with --category, the "
    "tools of both are reported. Without either, every tool is reported",
    "Only report the tools of this category. Repeat to allow several; with "
    "--tool, the tools of both are reported",
    "Only report this kind of suppression. Repeat to allow several; omit for "
    "all of them",
    "Exit 1 when any suppression is reported",
    "The `owner/repo` the `markdown` format links suppressions to. Without it "
    "(or --github-sha) locations render as plain `path:line` text",
    "The commit the `markdown` format pins its permalinks to",
    "Most suppressions the `markdown` format lists before it closes with a "
    "line counting the rest. Must be at least 1",
    "Report only the suppressions this change added: those on lines the diff "
    "added, and those whose reach it widened. Without --diff-base the change "
    "is the tracked work tree against "
    "HEAD: a new file counts once it is added (`git add -N` included), an "
    "untracked one does not. Parses only the files the change touched, "
    "hidden and ignored ones included",
    "Base the --diff comparison is taken from: any git revision or range. A "
    "plain ref uses three-dot / merge-base semantics \xe2\x80\x94 the "
    "comparison starts where this branch forked, so later base-branch "
    "commits are never reported as this branch's own changes \xe2\x80\x94 "
    "while A..B compares B with A, and A...B compares B with where the two "
    "forked, each reading the files as B has them rather than from the work "
    "tree. A shallow clone must hold the fork point",
    "--format <FORMAT>",
    "--color <COLOR>",
    "--tool <NAME>",
    "--only <KIND>",
    "--github-repo <OWNER/REPO>",
    "--github-sha <SHA>",
    "--max-entries <N>",
    "--diff-base <REF>",
    "--as-of <DATE>",
    "--exclude <GLOB>",
    "--baseline <FILE>",
    "--write-baseline <FILE>",
    "--stats-depth <N>",
    "--stats-limit <N>",
    "[PATHS]...",
    "Usage: hushtally [OPTIONS] [PATHS]...",
    "[default: human]",
    "[default: auto]",
    "[default: 20]",
    "[default: .]",
};

const std::vector<std::string> k_value_help_lines = {
    "One line per suppression, for a person reading a terminal",
    "The full report envelope as JSON, for machines",
    "A pull-request comment body, for the GitHub Action",
    "A SARIF 2.1.0 log, for code-scanning uploads",
    "A GitLab Code Quality report, for merge requests",
    "GitHub Actions annotations, and the markdown report in the job summary "
    "when GITHUB_STEP_SUMMARY names a file",
    "reviewdog diagnostics, one JSON object per line",
    "Checkstyle XML, for review tools that read it",
    "Color only when stdout is a terminal and color is not suppressed",
    "Always emit color, even through a pipe",
    "Never emit color",
    "ESLint (`// eslint-disable-next-line`, \xe2\x80\xa6)",
    "Biome (`// biome-ignore lint/\xe2\x80\xa6`)",
    "Ruff (`# noqa`, `# ruff: noqa`, `# flake8: noqa`)",
    "The TypeScript compiler (`// @ts-ignore`, `// @ts-expect-error`)",
    "oxlint (`// oxlint-disable-next-line`, \xe2\x80\xa6; its "
    "`eslint-disable` forms are ESLint's records)",
    "Deno's linter (`// deno-lint-ignore`, `// deno-lint-ignore-file`)",
    "TSLint (`// tslint:disable-next-line:rule`, \xe2\x80\xa6)",
    "stylelint (`/* stylelint-disable-next-line rule */`, \xe2\x80\xa6)",
    "The Svelte compiler (`<!-- svelte-ignore a11y_\xe2\x80\xa6 -->`, "
    "`// svelte-ignore`)",
    "istanbul, nyc and Jest's coverage (`/* istanbul ignore next */`)",
    "c8, v8 and Node's coverage (`/* c8 ignore next */`, "
    "`/* v8 ignore start */`, \xe2\x80\xa6)",
    "Prettier (`// prettier-ignore`, `<!-- prettier-ignore -->`)",
    "mypy (`# type: ignore`)",
    "Pyright (`# pyright: ignore`)",
    "ty (`# ty: ignore`)",
    "pylint (`# pylint: disable=\xe2\x80\xa6`, `disable-next`, `skip-file`)",
    "bandit (`# nosec`, `# nosec B602`)",
    "coverage.py (`# pragma: no cover`, `# pragma: no branch`)",
    "Pyre (`# pyre-ignore[N]`, `# pyre-fixme[N]`, "
    "`# pyre-ignore-all-errors`)",
    "The Rust compiler and clippy (`#[allow(\xe2\x80\xa6)]`, "
    "`#[expect(\xe2\x80\xa6)]`)",
    "javac, Error Prone, Checkstyle, PMD and SonarJava "
    "(`@SuppressWarnings(\"unchecked\")`)",
    "SpotBugs (`@SuppressFBWarnings(value = \xe2\x80\xa6, justification = "
    "\xe2\x80\xa6)`)",
    "PMD (`// NOPMD`)",
    "Checkstyle's comment filters (`// CHECKSTYLE:OFF`, "
    "`// SUPPRESS CHECKSTYLE Name`)",
    "The Kotlin compiler, detekt and ktlint (`@Suppress(\xe2\x80\xa6)`, "
    "`@file:Suppress(\xe2\x80\xa6)`)",
    "The C# compiler and its analyzers (`#pragma warning disable CS0168`, "
    "`[SuppressMessage(\"Category\", \"CA1822\")]`)",
    "ReSharper and Rider (`// ReSharper disable once Name`)",
    "SwiftLint (`// swiftlint:disable:next rule`)",
    "ShellCheck (`# shellcheck disable=SC2086`)",
    "clang-tidy (`// NOLINT`, `NOLINTNEXTLINE`, `NOLINTBEGIN` \xe2\x80\xa6 "
    "`NOLINTEND`)",
    "cppcheck's inline suppressions (`// cppcheck-suppress id`)",
    "GCC's warning pragmas, which Clang reads too (`#pragma GCC diagnostic "
    "ignored \"-Wx\"`)",
    "Clang's warning pragmas (`#pragma clang diagnostic ignored \"-Wx\"`)",
    "MSVC's warning pragmas (`#pragma warning(disable: 4996)`)",
    "golangci-lint (`//nolint:errcheck // reason`)",
    "staticcheck (`//lint:ignore SA1019 reason`, `//lint:file-ignore`)",
    "gosec (`// #nosec G101 -- reason`, `//gosec:disable`)",
    "revive (`//revive:disable:exported`, `-line`, `-next-line`)",
    "SonarQube (`// NOSONAR`, in every language)",
    "hadolint (`# hadolint ignore=DL3008`)",
    "TFLint (`# tflint-ignore: rule`)",
    "tfsec (`#tfsec:ignore:aws-s3-enable-logging`)",
    "Trivy (`#trivy:ignore:AVD-AWS-0089`)",
    "Checkov (`#checkov:skip=CKV_AWS_20:reason`)",
    "yamllint (`# yamllint disable rule:line-length`)",
    "ansible-lint (`# noqa: risky-file-permissions`)",
    "markdownlint (`<!-- markdownlint-disable MD013 -->`)",
    "SQLFluff (`-- noqa: LT01`)",
    "Semgrep (`// nosemgrep: rule-id`)",
    "gitleaks (`gitleaks:allow`)",
    "detect-secrets (`# pragma: allowlist secret`)",
    "TruffleHog (`trufflehog:ignore`)",
    "wordwarden (its inline `ignore[rule] reason` directive)",
    "A suppression that gives no reason for silencing",
    "A suppression that silences every rule of its tool: it names no rule, "
    "or a name that stands for them all (`lint` for biome, `all` for pylint, "
    "`warnings` and `clippy::all` for rust, `all`, `ALL` and `PMD` for java, "
    "`warnings`, `all`, `All`, `ALL` and `ktlint` for kotlin, `All` for "
    "resharper, `all` for swiftlint, `*` for clang-tidy, `*` for cppcheck, "
    "`-Weverything` for gcc, `-Weverything` for clang, `*` for staticcheck, "
    "`all` for tflint, `*` for tfsec, `*` for trivy)",
    "Code a formatter leaves as written; reported only when asked for",
    "A suppression whose justification says `until YYYY-MM-DD` or "
    "`expires YYYY-MM-DD`, with that date before today (UTC) or --as-of",
};

// `text` with every run of spaces and line feeds as one space: the help
// screens wrap their texts to fit the terminal.
std::string unwrapped(const std::string& text) {
  // Leading blanks vanish and a trailing run leaves one space: "  a\n     b\n" becomes "a b ".
  // Tabs are left as they are.
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    // An empty result counts as if it already ended in a space, which is what drops the
    // indentation at the start.
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// Both sides are unwrapped, so a line break or an indent in either cannot hide a match. The price
// is that paragraph breaks go unchecked; a test that cares about them has to search the raw text.
bool contains(const std::string& text, const std::string& part) {
  return unwrapped(text).find(unwrapped(part)) != std::string::npos;
}

// Both screens fit an 80-column terminal.
void expect_narrow(const std::string& text) {
  // Walks the text line by line and reports each line that is too long, rather than stopping at
  // the first.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line feed is measured as well; start then moves past the end of the
    // text and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Counts code points, not bytes: the long dash and the ellipsis in the help take three bytes
    // each but one column, so a byte count would refuse lines that fit. Exactly 80 is allowed.
    EXPECT_LE(util::count_code_points(line), 80u) << line;
    start = end + 1;
  }
}

TEST(CommandLine, ShortHelpListsValueNamesOnly) {
  const EarlyExit early = early_exit_of({"a", "-h", "--bogus"});
  EXPECT_EQ(early.status, ExitStatus::success);
  EXPECT_EQ(early.stream, Stream::out);
  EXPECT_EQ(early.text.rfind(
                "Report every lint and type-check suppression comment in a "
                "source tree.\n\n",
                0),
            0u);
  for (const std::string& text : k_help_texts) {
    EXPECT_TRUE(contains(early.text, text)) << text;
  }
  EXPECT_TRUE(contains(early.text, "human, json, markdown, sarif, gitlab"));
  EXPECT_TRUE(contains(early.text, "unjustified, blanket, expired"));
  EXPECT_TRUE(contains(early.text, "lint, type, security, coverage, format"));
  EXPECT_TRUE(contains(early.text,
                       "eslint, biome, ruff, typescript, oxlint, deno, tslint, "
                       "stylelint, svelte, istanbul, c8, prettier, mypy, "
                       "pyright, ty, pylint, bandit, coverage, pyre, rust, "
                       "java, spotbugs, pmd, checkstyle, kotlin, csharp, "
                       "resharper, swiftlint, shellcheck, "
                       "clang-tidy, cppcheck, gcc, clang, msvc, golangci-lint, "
                       "staticcheck, gosec, revive, sonarqube, rubocop, "
                       "standard, sorbet, phpcs, phpstan, psalm, hadolint, "
                       "tflint, tfsec, trivy, checkov, yamllint, ansible-lint, "
                       "markdownlint, sqlfluff, semgrep, gitleaks, "
                       "detect-secrets, trufflehog, wordwarden"));
  for (const std::string& line : k_value_help_lines) {
    EXPECT_FALSE(contains(early.text, line)) << line;
  }
  EXPECT_FALSE(contains(early.text, "Exit codes:"));
  expect_narrow(early.text);
}

TEST(CommandLine, LongHelpListsEveryValueWithItsHelpLine) {
  const EarlyExit early = early_exit_of({"--help"});
  EXPECT_EQ(early.status, ExitStatus::success);
  EXPECT_EQ(early.stream, Stream::out);
  const std::string about =
      "Report every lint and type-check suppression comment in a source "
      "tree.\n\n"
      "Suppressions are parsed natively \xe2\x80\x94 the tools whose rules "
      "are being silenced are never invoked \xe2\x80\x94 so this is fast "
      "enough to run on every pull request.\n\n";
  // The languages' paragraph, between these, is the next test's.
  const std::string rest =
      "Directories are walked honouring .gitignore, .ignore, the "
      "repository's info/exclude and the core.excludesFile that git's "
      "system, global or repository configuration sets, includes "
      "followed.\n\n"
      "With --diff, only the suppressions the change added are reported, "
      "which is the review case: `hushtally --diff --diff-base main`.\n\n"
      "--format markdown renders that report as a pull-request comment body; "
      "pass --github-repo and --github-sha to link each suppression to its "
      "source, and --max-entries to change how many it lists.\n\n"
      "A hushtally.toml or .hushtally.toml in the current directory, or the "
      "nearest one above it in the repository, sets the defaults of --tool, "
      "--exclude, --hidden, --baseline, --github-repo and the exit status, "
      "and the policy: named rules every reported suppression must satisfy, "
      "whose violations every format reports. A --diff run reads it from "
      "the base revision. --print-config shows what is in effect.\n\n"
      "Exit codes:\n"
      "  0  the scan completed\n"
      "  1  --fail-if-found was given and at least one suppression was "
      "reported, or --fail-if-violations (or the configuration's gate) and a "
      "reported suppression breaks a rule\n"
      "  2  the scan could not run or could not complete (a bad argument, or "
      "an unreadable path or file)\n";
  EXPECT_EQ(unwrapped(early.text).rfind(unwrapped(about), 0), 0u) << early.text;
  EXPECT_TRUE(contains(early.text, "(PEP 263).\n\n" + rest)) << early.text;
  // The exit codes keep one line each, wrapped under their text.
  EXPECT_TRUE(early.text.find("\n  2  the scan could not run or could not "
                              "complete (a bad argument, or an\n     "
                              "unreadable path or file)\n") !=
              std::string::npos)
      << early.text;
  for (const std::string& text : k_help_texts) {
    EXPECT_TRUE(contains(early.text, text)) << text;
  }
  for (const std::string& line : k_value_help_lines) {
    EXPECT_TRUE(contains(early.text, line)) << line;
  }
  expect_narrow(early.text);
}

TEST(CommandLine, LongHelpNamesEachLanguageFromTheTable) {
  const std::string text = early_exit_of({"--help"}).text;
  EXPECT_TRUE(contains(text,
                       "A file's language follows from its extension (python: "
                       ".py .pyi .pyw; rust: .rs;"))
      << text;
  EXPECT_TRUE(contains(text,
                       "A file without an extension is in the language of the "
                       "interpreter its shebang line names, directly or "
                       "through env (python: python with or without a "
                       "version; javascript: node, nodejs, ts-node, tsx; "
                       "typescript: deno, bun; shell: sh, bash, dash, zsh, "
                       "ksh; ruby: ruby with or without a version, jruby; "
                       "php: php with or without a version; swift: swift)."))
      << text;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    std::string extensions(row.name);
    extensions += ':';
    for (const std::string_view extension : row.extensions) {
      extensions += " .";
      extensions += extension;
    }
    EXPECT_TRUE(contains(text, extensions)) << extensions;
  }
}

// Both spellings must give the same single line, compared exactly and with its line feed. The
// number is written out, so a new version has to be entered here as well.
TEST(CommandLine, VersionLine) {
  for (const char* flag : {"-V", "--version"}) {
    const EarlyExit early = early_exit_of({flag});
    EXPECT_EQ(early.text, "hushtally 0.1.18\n");
    EXPECT_EQ(early.status, ExitStatus::success);
    EXPECT_EQ(early.stream, Stream::out);
  }
}

// Values are checked once every argument is read, before help is looked at;
// --version answers as soon as it is read.
TEST(CommandLine, WhichOfHelpVersionAndAnErrorWins) {
  // An invalid value beats help on either side of it: --help does not end the reading of
  // arguments, and the values are checked before help is given.
  EXPECT_EQ(early_exit_of({"--format", "x", "--help"}).status,
            ExitStatus::failure);
  EXPECT_EQ(early_exit_of({"--help", "--format", "x"}).status,
            ExitStatus::failure);
  // Without --help this line would be refused for the missing --diff. Help wins here, so that
  // dependency must be checked after help, unlike the values.
  EXPECT_EQ(early_exit_of({"--diff-base", "main", "--help"}).status,
            ExitStatus::success);
  // The bad value comes after --version and is never reached. In the next check it comes first,
  // but it has only been read, not yet checked, when --version answers.
  EXPECT_EQ(early_exit_of({"--version", "--format", "x"}).status,
            ExitStatus::success);
  EXPECT_EQ(early_exit_of({"--format", "x", "--version"}).status,
            ExitStatus::success);
  // After "--" a help flag is only a path.
  EXPECT_TRUE(std::holds_alternative<Cli>(parse({"--", "--help"})));
}

// Samples two names from each enum. They are the words a user types after --format and --color, so
// renaming one changes the command line and not just the output.
TEST(CommandLine, ValueNames) {
  EXPECT_EQ(name_of(Format::human), "human");
  EXPECT_EQ(name_of(Format::markdown), "markdown");
  EXPECT_EQ(name_of(ColorMode::auto_), "auto");
  EXPECT_EQ(name_of(ColorMode::never), "never");
}

}  // namespace
}  // namespace hushtally::cli
