#include "cli/run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/failing_writer.h"
#include "support/temp_tree.h"
#include "tools/registry.h"
#include "util/threads.h"

namespace hushtally::cli {
namespace {

using model::Report;
using model::ScanError;
using model::Suppression;

// The driver's exit code for a run whose human report is plain.
int run_plain(const Cli& cli, util::Writer& out, util::Writer& err,
              const RunStages& stages) {
  // The styling is passed in as plain, so tests can compare whole output strings without colour
  // sequences.
  return code_of(run(cli, report::Styling::plain, out, err, stages));
}

Suppression ruff_at(std::string path, std::uint32_t line) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.raw = "# noqa: E501";
  return s;
}

// Walk-mode stages that scan into `report`, recording what the driver
// handed over; the --diff scan records its file list too.
struct FakeWalk {
  Report report;
  // The configuration file the run reads, as its text; none when absent.
  std::optional<std::string> config;
  std::vector<model::NativePath> walked;
  std::vector<model::NativePath> scanned;
  tools::Selection scanned_tools;
  unsigned threads = 0;
  report::Locations locations;

  RunStages stages() {
    RunStages s;
    s.scan_walk =
        [this](const std::vector<model::NativePath>& paths,
               const scan::WalkFilters&, const tools::Selection& selection,
               unsigned count) -> util::Result<Report, scan::DiscoverError> {
      walked = paths;
      scanned_tools = selection;
      threads = count;
      return report;
    };
    s.scan_files = [this](const std::vector<model::NativePath>& list,
                          const tools::Selection& selection, unsigned count) {
      scanned = list;
      scanned_tools = selection;
      threads = count;
      return report;
    };
    s.collect_changed = [](const std::vector<model::NativePath>&,
                           const std::optional<std::string>&,
                           const scan::WalkFilters&, const diff::OpenedRepo*)
        -> util::Result<diff::ChangedCollection, diff::CollectError> {
      ADD_FAILURE() << "walk mode asked git";
      return diff::ChangedCollection{};
    };
    s.narrow_to_change = [](Report&, const diff::DiffMap&,
                            const tools::Selection&, diff::CoveredLines) {
      ADD_FAILURE() << "walk mode narrowed the report";
    };
    s.locations = [this] { return locations; };
    s.load_config = [this](const Cli&) -> util::Result<LoadedConfig, RunError> {
      LoadedConfig loaded;
      if (!config) return loaded;
      auto parsed = policy::parse_config(*config);
      EXPECT_TRUE(parsed.ok());
      if (!parsed.ok()) return loaded;
      loaded.file = ConfigFile{ConfigFile::Source::disk, "hushtally.toml", "/",
                               "", std::nullopt};
      loaded.config = std::move(parsed.value());
      return loaded;
    };
    return s;
  }
};

// A --diff collection of `files` on disk, whatever the paths and base.
std::function<util::Result<diff::ChangedCollection, diff::CollectError>(
    const std::vector<model::NativePath>&, const std::optional<std::string>&,
    const scan::WalkFilters&, const diff::OpenedRepo*)>
collecting(std::vector<model::NativePath> files) {
  return [files](const std::vector<model::NativePath>&,
                 const std::optional<std::string>&, const scan::WalkFilters&,
                 const diff::OpenedRepo*)
             -> util::Result<diff::ChangedCollection, diff::CollectError> {
    diff::ChangedCollection collection;
    collection.files = files;
    return collection;
  };
}

// A baseline that holds one `# noqa: E501` of a.py.
constexpr const char* k_one_e501_baseline =
    "{\"version\": 1, \"entries\": [{\"path\": \"a.py\", \"tool\": "
    "\"ruff\", \"scope\": \"line\", \"rules\": [\"E501\"], "
    "\"raw\": \"# noqa: E501\"}]}\n";

// Apart from colour, the options keep their defaults, and the tests lean on them: with no format
// set, they expect the human report on out and its summary on err.
Cli plain_cli() {
  Cli cli;
  cli.color = ColorMode::never;
  return cli;
}

TEST(Run, WalkModeScansTheWalkWithTheThreadsAsked) {
  FakeWalk walk;
  walk.report.ignores = {ruff_at("src/a.py", 3)};
  Cli cli = plain_cli();
  cli.paths = {"src"};
  cli.tools = {tools::tool_id("ruff"), tools::tool_id("mypy")};
  cli.categories = {tools::Category::security};
  cli.threads = 3;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 0);
  EXPECT_EQ(walk.walked, cli.paths);
  EXPECT_TRUE(walk.scanned.empty());
  EXPECT_EQ(walk.scanned_tools, (tools::Selection{cli.tools, cli.categories}));
  EXPECT_EQ(walk.threads, 3u);
  EXPECT_EQ(out.text(), "src/a.py:3:1 ruff E501 (line)\n");
  EXPECT_EQ(err.text(), "hushtally: 1 ignore in 1 file\n");
}

// The rows cover the eight combinations of the flag, suppressions and errors. An error gives 2
// whatever else was found, so {true, 2, 1} is 2 and not 1. Without errors, 1 needs both the flag
// and at least one suppression; the rest is 0.
TEST(Run, ExitStatusRule) {
  const struct {
    bool fail_if_found;
    std::size_t suppressions;
    std::size_t errors;
    int expected;
  } rows[] = {
      {false, 0, 0, 0}, {false, 2, 0, 0}, {true, 0, 0, 0}, {true, 2, 0, 1},
      {false, 0, 1, 2}, {false, 2, 1, 2}, {true, 2, 1, 2}, {true, 0, 1, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "fail_if_found=" << row.fail_if_found
                                      << " suppressions=" << row.suppressions
                                      << " errors=" << row.errors);
    FakeWalk walk;
    walk.report.ignores.assign(row.suppressions, ruff_at("a.py", 1));
    walk.report.errors.assign(row.errors, ScanError{"bad.py", "unreadable"});
    // The status must not depend on the format. Both runs can share one FakeWalk because the scans
    // hand out copies of its report.
    for (const Format format : {Format::human, Format::json}) {
      Cli cli = plain_cli();
      cli.fail_if_found = row.fail_if_found;
      cli.format = format;
      util::StringWriter out;
      util::StringWriter err;
      EXPECT_EQ(run_plain(cli, out, err, walk.stages()), row.expected);
    }
  }
}

// Writing both streams to one writer shows the order: every error line
// comes before the report, which still lists the errors.
TEST(Run, TheGateOfAPolicy) {
  const std::string deny = "[[rule]]\nname = \"r\"\ndeny = true\n";
  const struct {
    const char* name;
    std::optional<std::string> config;
    bool fail_if_found;
    bool fail_if_violations;
    int expected;
  } rows[] = {
      {"NoFile", std::nullopt, false, false, 0},
      {"NoFileFlag", std::nullopt, false, true, 0},
      {"DefaultGate", deny, false, false, 1},
      {"GateNone", "gate = \"none\"\n" + deny, false, false, 0},
      {"GateFound", "gate = \"found\"\n", false, false, 1},
      {"FlagOverGateNone", "gate = \"none\"\n" + deny, false, true, 1},
      // --fail-if-found replaces the file's gate, and finds something.
      {"FoundOverTheFile", "gate = \"none\"\n", true, false, 1},
      {"RulesAllowIt",
       "[[rule]]\nname = \"r\"\ndeny = true\n"
       "tools = [\"mypy\"]\n",
       false, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeWalk walk;
    walk.config = row.config;
    walk.report.ignores = {ruff_at("a.py", 1)};
    Cli cli = plain_cli();
    cli.fail_if_found = row.fail_if_found;
    cli.fail_if_violations = row.fail_if_violations;
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, walk.stages()), row.expected);
  }
}

TEST(Run, ViolationsAreJudgedAfterTheBaselineAndOnly) {
  testing::TempTree tree;
  tree.write("b.json", k_one_e501_baseline);
  FakeWalk walk;
  walk.config = "[[rule]]\nname = \"budget\"\nmax = 1\n";
  walk.report.ignores = {ruff_at("a.py", 1), ruff_at("a.py", 2),
                         ruff_at("a.py", 3)};
  Cli cli = plain_cli();
  cli.baseline = (tree / "b.json").string();
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 1);
  // The held one fills the budget; both new ones are past it.
  EXPECT_EQ(
      out.text(),
      "a.py:2:1 ruff E501 (line)\n"
      "  violates budget: There are 3 suppressions; the rule allows 1.\n"
      "a.py:3:1 ruff E501 (line)\n"
      "  violates budget: There are 3 suppressions; the rule allows 1.\n");
  EXPECT_EQ(err.text(),
            "hushtally: 2 ignores in 1 file, 2 policy violations\n");
}

// A --diff run sees the change alone; its max rules count a walk of the
// tree, made for them.
TEST(Run, DiffModeMaxRulesCountTheWholeTree) {
  FakeWalk walk;
  walk.config = "[[rule]]\nname = \"budget\"\nmax = 2\n";
  walk.report.ignores = {ruff_at("a.py", 1), ruff_at("a.py", 2),
                         ruff_at("a.py", 3)};
  RunStages stages = walk.stages();
  stages.collect_changed = collecting({"a.py"});
  stages.narrow_to_change = [](Report& report, const diff::DiffMap&,
                               const tools::Selection&, diff::CoveredLines) {
    report.ignores.erase(report.ignores.begin(), report.ignores.begin() + 2);
    report.ignores.front().change = model::Change::added;
  };
  Cli cli = plain_cli();
  cli.diff = true;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 1);
  EXPECT_EQ(walk.walked, cli.paths);
  EXPECT_EQ(
      out.text(),
      "a.py:3:1 ruff E501 (line)\n"
      "  violates budget: There are 3 suppressions; the rule allows 2.\n");
}

TEST(Run, PrintConfigScansNothing) {
  FakeWalk walk;
  walk.config = "gate = \"found\"\n";
  RunStages stages = walk.stages();
  stages.scan_walk = [](const std::vector<model::NativePath>&,
                        const scan::WalkFilters&, const tools::Selection&,
                        unsigned) -> util::Result<Report, scan::DiscoverError> {
    ADD_FAILURE() << "--print-config scanned";
    return Report{};
  };
  Cli cli = plain_cli();
  cli.print_config = true;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 0);
  EXPECT_NE(out.text().find("\ngate = \"found\"  # hushtally.toml:1\n"),
            std::string::npos)
      << out.text();
  EXPECT_EQ(err.text(), "");
}

// Writing both streams to one writer shows the order: every error line
// comes before the report, which still lists the errors.
TEST(Run, ErrorLinesComeFirstInReportOrder) {
  FakeWalk walk;
  walk.report.ignores = {ruff_at("a.py", 1)};
  // The second error carries terminal sequences in its path and its message: one that sets a
  // window title and one that clears the screen. The expected lines have the whole sequences
  // removed, not just the escape byte, so "gone\x1b]0;title\x07.py" is printed as "gone.py".
  walk.report.errors = {
      {"bad.py", "stream did not contain valid UTF-8"},
      {"gone\x1b]0;title\x07.py", "No such file \x1b[2Jor directory"}};
  Cli cli = plain_cli();
  cli.format = Format::json;
  cli.fail_if_found = true;
  util::StringWriter both;
  EXPECT_EQ(run_plain(cli, both, both, walk.stages()), 2);
  const std::string lines =
      "hushtally: error: bad.py: stream did not contain valid UTF-8\n"
      "hushtally: error: gone.py: No such file or directory\n";
  // This has to be an ASSERT: if the text were shorter than the two lines, the substr below would
  // throw std::out_of_range.
  ASSERT_EQ(both.text().substr(0, lines.size()), lines);
  const std::string json = both.text().substr(lines.size());
  // rfind with start position 0 can match at the very beginning or not at all, so it works as a
  // prefix test.
  EXPECT_EQ(json.rfind("{\n  \"version\": 1,", 0), 0u);
  EXPECT_NE(json.find("\"message\": \"stream did not contain valid UTF-8\""),
            std::string::npos);
}

// Two errors are waiting, but the writer refuses just one write, so the second line was not
// attempted after the first failed. The JSON report on out still lists b.py, and the status stays
// 2 because of the scan errors.
TEST(Run, FailedErrorLineStopsTheLinesButNotTheRun) {
  FakeWalk walk;
  walk.report.errors = {{"a.py", "one"}, {"b.py", "two"}};
  Cli cli = plain_cli();
  cli.format = Format::json;
  util::StringWriter out;
  testing::FailingWriter err(0, std::errc::bad_file_descriptor);
  EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 2);
  EXPECT_EQ(err.refused_writes(), 1);
  EXPECT_NE(out.text().find("\"path\": \"b.py\""), std::string::npos);
}

TEST(Run, FatalReadErrorPrintsTwoLinesAndNoReport) {
  FakeWalk walk;
  RunStages stages = walk.stages();
  stages.scan_walk = [](const std::vector<model::NativePath>&,
                        const scan::WalkFilters&, const tools::Selection&,
                        unsigned) -> util::Result<Report, scan::DiscoverError> {
    return util::fail(scan::DiscoverError{"nope", "no such file or directory"});
  };
  Cli cli = plain_cli();
  cli.paths = {"nope"};
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 2);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(),
            "hushtally: cannot read nope: no such file or directory\n"
            "hint: pass paths that exist, or omit them to scan the current "
            "directory\n");
}

TEST(Run, FatalDiffErrorAndItsHint) {
  FakeWalk walk;
  RunStages stages = walk.stages();
  stages.collect_changed = [](const std::vector<model::NativePath>&,
                              const std::optional<std::string>&,
                              const scan::WalkFilters&, const diff::OpenedRepo*)
      -> util::Result<diff::ChangedCollection, diff::CollectError> {
    return util::fail<diff::CollectError>(diff::GitError{
        diff::GitErrorKind::not_a_repo, "not inside a git work tree"});
  };
  Cli cli = plain_cli();
  cli.diff = true;
  cli.format = Format::json;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 2);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(),
            "hushtally: cannot diff: not inside a git work tree\nhint: " +
                std::string(diff::hint_of(diff::GitErrorKind::not_a_repo)) +
                "\n");
}

TEST(Run, DiffModeNarrowsBeforeMergingEarlyErrors) {
  FakeWalk walk;
  walk.report.ignores = {ruff_at("src/a.py", 1), ruff_at("src/a.py", 9)};
  walk.report.errors = {{"src/z.py", "unreadable"}};
  RunStages stages = walk.stages();
  std::optional<std::string> base_seen;
  stages.scan_walk = [](const std::vector<model::NativePath>&,
                        const scan::WalkFilters&, const tools::Selection&,
                        unsigned) -> util::Result<Report, scan::DiscoverError> {
    ADD_FAILURE() << "--diff mode walked the tree";
    return Report{};
  };
  stages.collect_changed = [&](const std::vector<model::NativePath>& paths,
                               const std::optional<std::string>& base,
                               const scan::WalkFilters&,
                               const diff::OpenedRepo*)
      -> util::Result<diff::ChangedCollection, diff::CollectError> {
    EXPECT_EQ(paths, std::vector<model::NativePath>{"src"});
    base_seen = base;
    diff::ChangedCollection collection;
    collection.files = {"src/a.py"};
    collection.early_errors = {
        {"lib/\xef\xbf\xbd.py",
         "path is not valid UTF-8, so it cannot be scanned"}};
    collection.diff_map["src/a.py"] = diff::FileDiff{};
    return collection;
  };
  stages.narrow_to_change = [](Report& report, const diff::DiffMap& diff_map,
                               const tools::Selection& selection,
                               diff::CoveredLines) {
    EXPECT_EQ(diff_map.count("src/a.py"), 1u);
    EXPECT_EQ(selection.tools,
              std::vector<model::Tool>{tools::tool_id("ruff")});
    EXPECT_EQ(report.errors.size(), 1u);  // the early error is not in yet
    report.ignores.pop_back();
    report.ignores.front().change = model::Change::added;
  };
  Cli cli = plain_cli();
  cli.paths = {"src"};
  cli.diff = true;
  cli.diff_base = "main";
  cli.tools = {tools::tool_id("ruff")};
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 2);
  EXPECT_EQ(base_seen, "main");
  EXPECT_EQ(walk.scanned, std::vector<model::NativePath>{"src/a.py"});
  EXPECT_EQ(walk.threads, util::available_cores());
  EXPECT_EQ(out.text(), "src/a.py:1:1 ruff E501 (line)\n");
  // The early error was appended last and sorts first.
  EXPECT_EQ(err.text(),
            "hushtally: error: lib/\xef\xbf\xbd.py: path is not valid UTF-8, "
            "so it cannot be scanned\n"
            "hushtally: error: src/z.py: unreadable\n"
            "hushtally: 1 added, 0 justifications edited in 1 file\n");
}

// --only decides what every part of the outcome sees: the entry lines, the
// summary and the --fail-if-found status; errors are kept.
TEST(Run, OnlyFiltersTheReportBeforeItIsRendered) {
  Suppression justified = ruff_at("a.py", 1);
  justified.reason = "legacy";
  // No rules make it blanket, and the reason keeps it from being unjustified, so the two kinds can
  // be told apart. The report prints the empty rule list as "*".
  Suppression blanket = ruff_at("b.py", 2);
  blanket.rules.clear();
  blanket.reason = "generated";
  // Several kinds add up: an entry is kept when it matches at least one. With blanket and
  // unjustified, b.py stays for the first, c.py for the second, and a.py, which has a rule and a
  // reason, is dropped. The summary field holds the whole expected err text, error lines included.
  const struct {
    std::vector<scan::Kind> only;
    std::vector<Suppression> found;
    bool with_error;
    int status;
    std::string out;
    std::string summary;
  } rows[] = {
      {{scan::Kind::unjustified},
       {justified},
       false,
       0,
       "",
       "hushtally: 0 ignores in 0 files\n"},
      {{scan::Kind::unjustified},
       {justified, ruff_at("c.py", 3)},
       false,
       1,
       "c.py:3:1 ruff E501 (line)\n",
       "hushtally: 1 ignore in 1 file\n"},
      {{scan::Kind::blanket, scan::Kind::unjustified},
       {justified, blanket, ruff_at("c.py", 3)},
       false,
       1,
       "b.py:2:1 ruff * (line) -- generated\nc.py:3:1 ruff E501 (line)\n",
       "hushtally: 2 ignores in 2 files\n"},
      {{scan::Kind::blanket},
       {justified},
       true,
       2,
       "",
       "hushtally: error: z.py: unreadable\n"
       "hushtally: 0 ignores in 0 files\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.out);
    FakeWalk walk;
    walk.report.ignores = row.found;
    if (row.with_error) walk.report.errors = {{"z.py", "unreadable"}};
    Cli cli = plain_cli();
    cli.only = row.only;
    // Set for every row, so the status shows which entries were counted: the first row has one
    // suppression before filtering and none after, and ends with 0.
    cli.fail_if_found = true;
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, walk.stages()), row.status);
    EXPECT_EQ(out.text(), row.out);
    EXPECT_EQ(err.text(), row.summary);
  }
}

// The narrowing judges every scanned suppression; --only then picks among
// those the change touched.
TEST(Run, OnlyFiltersAfterTheDiffNarrowing) {
  FakeWalk walk;
  Suppression justified = ruff_at("a.py", 1);
  justified.reason = "legacy";
  walk.report.ignores = {justified, ruff_at("a.py", 2), ruff_at("a.py", 3)};
  RunStages stages = walk.stages();
  stages.collect_changed = collecting({"a.py"});
  stages.narrow_to_change = [](Report& report, const diff::DiffMap&,
                               const tools::Selection&, diff::CoveredLines) {
    EXPECT_EQ(report.ignores.size(), 3u);
    report.ignores.pop_back();
    for (Suppression& s : report.ignores) s.change = model::Change::added;
  };
  Cli cli = plain_cli();
  cli.diff = true;
  cli.only = {scan::Kind::unjustified};
  cli.fail_if_found = true;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 1);
  EXPECT_EQ(out.text(), "a.py:2:1 ruff E501 (line)\n");
  EXPECT_EQ(err.text(),
            "hushtally: 1 added, 0 justifications edited in 1 file\n");
}

// A changed file git names is held to the walk's filters (which the
// collection applies), its unreadable name to the --exclude patterns.
TEST(Run, DiffModeLeavesOutWhatExcludeMatches) {
  FakeWalk walk;
  RunStages stages = walk.stages();
  stages.collect_changed = [](const std::vector<model::NativePath>&,
                              const std::optional<std::string>&,
                              const scan::WalkFilters& filters,
                              const diff::OpenedRepo*)
      -> util::Result<diff::ChangedCollection, diff::CollectError> {
    EXPECT_EQ(filters.hidden, util::Hidden::walk);
    EXPECT_EQ(filters.exclude.match("vendor", true), util::IgnoreMatch::ignore);
    diff::ChangedCollection collection;
    collection.files = {"src/a.py"};
    collection.early_errors = {
        {"vendor/\xef\xbf\xbd.py", "path is not valid UTF-8"}};
    return collection;
  };
  stages.narrow_to_change = [](Report&, const diff::DiffMap&,
                               const tools::Selection&, diff::CoveredLines) {};
  Cli cli = plain_cli();
  cli.diff = true;
  cli.hidden = true;
  cli.exclude = {"vendor/"};
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 0);
  EXPECT_EQ(walk.scanned, std::vector<model::NativePath>{"src/a.py"});
  EXPECT_EQ(err.text(), "hushtally: 0 ignores in 0 files\n");
}

TEST(Run, BaselineThatCannotBeReadStopsBeforeTheScan) {
  testing::TempTree tree;
  tree.write("bad.json", "{\"version\": 1, \"entries\": {}}");
  for (const std::string name : {"bad.json", "missing.json"}) {
    SCOPED_TRACE(name);
    FakeWalk walk;
    RunStages stages = walk.stages();
    stages.scan_walk =
        [](const std::vector<model::NativePath>&, const scan::WalkFilters&,
           const tools::Selection&,
           unsigned) -> util::Result<Report, scan::DiscoverError> {
      ADD_FAILURE() << "walked with a baseline it could not read";
      return Report{};
    };
    Cli cli = plain_cli();
    cli.baseline = (tree / name).string();
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, stages), 2);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text().rfind(
                  "hushtally: cannot read baseline " + *cli.baseline + ": ", 0),
              0u)
        << err.text();
    EXPECT_NE(err.text().find("\nhint: "), std::string::npos);
  }
}

// In --diff mode the baseline is matched against the changed file whole:
// the untouched directive keeps its entry, so its added copy is new.
TEST(Run, DiffModeBaselineCountsTheUntouchedDirectivesFirst) {
  testing::TempTree tree;
  tree.write("b.json", k_one_e501_baseline);
  FakeWalk walk;
  walk.report.ignores = {ruff_at("a.py", 2), ruff_at("a.py", 9)};
  RunStages stages = walk.stages();
  stages.collect_changed = collecting({"a.py"});
  stages.narrow_to_change = [](Report& report, const diff::DiffMap&,
                               const tools::Selection&, diff::CoveredLines) {
    report.ignores.erase(report.ignores.begin());
    report.ignores.front().change = model::Change::added;
  };
  Cli cli = plain_cli();
  cli.diff = true;
  cli.baseline = (tree / "b.json").string();
  cli.fail_if_found = true;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, stages), 1);
  EXPECT_EQ(out.text(), "a.py:9:1 ruff E501 (line)\n");
}

// With three entries and a limit of 2, the report says that 1 more is not shown but still gives
// the total of 3. Links are built from the repository, the commit and the path with its line.
// Markdown writes no summary to err.
TEST(Run, MarkdownGetsTheGithubOptionsAndEntryLimit) {
  FakeWalk walk;
  walk.report.ignores = {ruff_at("no/such/a.py", 1), ruff_at("no/such/a.py", 2),
                         ruff_at("no/such/a.py", 3)};
  Cli cli = plain_cli();
  cli.format = Format::markdown;
  cli.github_repo = "octo/widgets";
  cli.github_sha = "abcdef1234";
  cli.max_entries = 2;
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 0);
  EXPECT_NE(out.text().find("1 more not shown (3 total)"), std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("octo/widgets/blob/abcdef1234/no/such/a.py#L2"),
            std::string::npos);
  EXPECT_EQ(err.text(), "");
}

// A reader that closes the pipe early, as head does, is not an error: no message and no summary
// appear, and the status still follows --fail-if-found.
TEST(Run, BrokenPipeEndsTheReportQuietly) {
  for (const bool fail_if_found : {false, true}) {
    FakeWalk walk;
    walk.report.ignores.assign(5, ruff_at("a.py", 1));
    Cli cli = plain_cli();
    cli.fail_if_found = fail_if_found;
    testing::FailingWriter out(1, std::errc::broken_pipe);
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, walk.stages()), fail_if_found ? 1 : 0);
    EXPECT_EQ(err.text(), "");
  }
}

// Unlike a broken pipe, a full disk means the report is lost, so the status is 2 in each format.
// The err text must match exactly, so no summary may follow the message.
TEST(Run, OtherWriteFailuresAreReported) {
  for (const Format format :
       {Format::human, Format::json, Format::markdown, Format::sarif,
        Format::gitlab, Format::github, Format::rdjsonl, Format::checkstyle}) {
    SCOPED_TRACE(std::string(name_of(format)));
    FakeWalk walk;
    walk.report.ignores.assign(5, ruff_at("a.py", 1));
    Cli cli = plain_cli();
    cli.format = format;
    testing::FailingWriter out(0, std::errc::no_space_on_device);
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 2);
    // The expected text comes from the same helper and error code, so it does not depend on how
    // the platform words the error.
    EXPECT_EQ(err.text(), "hushtally: cannot write report: " +
                              util::describe_os_error(std::make_error_code(
                                  std::errc::no_space_on_device)) +
                              "\n");
  }
}

// The formats code hosts read name files from the repository root; the
// human and JSON reports keep the scanned paths.
TEST(Run, HostFormatsNameFilesFromTheRepositoryRoot) {
  const struct {
    Format format;
    const char* expected;
  } rows[] = {
      {Format::human, "s.py:1:1"},
      {Format::json, "\"path\": \"s.py\""},
      {Format::sarif, "\"uri\": \"sub/s.py\""},
      {Format::gitlab, "\"path\": \"sub/s.py\""},
      {Format::github, "file=sub/s.py,"},
      {Format::rdjsonl, "\"path\":\"sub/s.py\""},
      {Format::checkstyle, "<file name=\"sub/s.py\">"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(name_of(row.format)));
    FakeWalk walk;
    walk.report.ignores = {ruff_at("s.py", 1)};
    // The scan is taken to run in "sub" below the root "/repo", so the scanned path "s.py" becomes
    // "sub/s.py" when named from the root.
    walk.locations = report::Locations("/repo", "sub");
    Cli cli = plain_cli();
    cli.format = row.format;
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, walk.stages()), 0);
    EXPECT_NE(out.text().find(row.expected), std::string::npos) << out.text();
    if (row.format != Format::human && row.format != Format::json) {
      // In "sub/s.py" the file name follows a slash, so finding it straight after a quote or an
      // equals sign means that a path was left unconverted somewhere.
      EXPECT_EQ(out.text().find("\"s.py"), std::string::npos) << out.text();
      EXPECT_EQ(out.text().find("=s.py"), std::string::npos) << out.text();
    }
  }
}

// A --diff run keeps only part of a file's suppressions; its fingerprints
// still count the twins the change did not touch.
TEST(Run, DiffFingerprintsCountTwinsOutsideTheChange) {
  const auto gitlab_fingerprints = [](bool diff) {
    FakeWalk walk;
    walk.report.ignores = {ruff_at("a.py", 1), ruff_at("a.py", 5)};
    RunStages stages = walk.stages();
    stages.collect_changed = [](const std::vector<model::NativePath>&,
                                const std::optional<std::string>&,
                                const scan::WalkFilters&,
                                const diff::OpenedRepo*)
        -> util::Result<diff::ChangedCollection, diff::CollectError> {
      return diff::ChangedCollection{{"a.py"}, {}, {}};
    };
    stages.narrow_to_change = [](Report& report, const diff::DiffMap&,
                                 const tools::Selection&, diff::CoveredLines) {
      report.ignores.erase(report.ignores.begin());
    };
    Cli cli = plain_cli();
    cli.format = Format::gitlab;
    cli.diff = diff;
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_EQ(run_plain(cli, out, err, stages), 0);
    std::vector<std::string> prints;
    for (const auto& finding : nlohmann::json::parse(out.text())) {
      prints.push_back(finding["fingerprint"]);
    }
    return prints;
  };
  const std::vector<std::string> full = gitlab_fingerprints(false);
  ASSERT_EQ(full.size(), 2u);
  EXPECT_NE(full[0], full[1]);
  EXPECT_EQ(gitlab_fingerprints(true), std::vector<std::string>{full[1]});
}

}  // namespace
}  // namespace hushtally::cli
