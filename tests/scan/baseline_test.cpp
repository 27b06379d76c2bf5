#include "scan/baseline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "tools/registry.h"
#include "util/file.h"

namespace hushtally::scan {
namespace {

using model::Scope;
using model::Suppression;
using model::Tool;

Suppression ruff(std::string path, std::uint32_t line, std::string raw,
                 std::vector<std::string> rules = {"E501"}) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.path = std::move(path);
  s.line = s.end_line = line;
  s.raw = std::move(raw);
  s.rules = std::move(rules);
  return s;
}

// The line number serves as the name of a directive in the assertions, since equal directives
// differ in nothing else.
std::vector<std::uint32_t> lines_of(const std::vector<Suppression>& list) {
  std::vector<std::uint32_t> lines;
  for (const Suppression& s : list) lines.push_back(s.line);
  return lines;
}

std::vector<BaselineEntry> entries_of(const std::vector<Suppression>& list) {
  std::vector<BaselineEntry> entries;
  for (const Suppression& s : list) entries.push_back(baseline_entry_of(s));
  return entries;
}

TEST(BaselineText, SortedOneEntryToALineAndReadBack) {
  Suppression rust;
  rust.tool = tools::tool_id("rust");
  rust.scope = Scope::file;
  rust.path = "src/lib.rs";
  rust.rules = {"warnings", "dead_code"};
  rust.raw = "#![allow(\n    warnings,\n    dead_code\n)]";
  const std::vector<BaselineEntry> entries = entries_of(
      {ruff("b.py", 9, "# noqa:  E501"), rust,
       ruff("a \"q\".py", 1, "# noqa", {}), ruff("b.py", 2, "# noqa:  E501")});
  const std::string text = baseline_text(entries);
  EXPECT_EQ(text,
            "{\n"
            "  \"version\": 1,\n"
            "  \"entries\": [\n"
            "    {\"path\": \"a \\\"q\\\".py\", \"tool\": \"ruff\", \"scope\": "
            "\"line\", \"rules\": [], \"raw\": \"# noqa\"},\n"
            "    {\"path\": \"b.py\", \"tool\": \"ruff\", \"scope\": \"line\", "
            "\"rules\": [\"E501\"], \"raw\": \"# noqa: E501\"},\n"
            "    {\"path\": \"b.py\", \"tool\": \"ruff\", \"scope\": \"line\", "
            "\"rules\": [\"E501\"], \"raw\": \"# noqa: E501\"},\n"
            "    {\"path\": \"src/lib.rs\", \"tool\": \"rust\", \"scope\": "
            "\"file\", \"rules\": [\"warnings\", \"dead_code\"], \"raw\": "
            "\"#![allow( warnings, dead_code )]\"}\n"
            "  ]\n"
            "}\n");
  auto parsed = parse_baseline(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(baseline_text(parsed.value()), text);
  EXPECT_EQ(parsed.value().size(), 4u);
  EXPECT_EQ(baseline_text({}), "{\n  \"version\": 1,\n  \"entries\": []\n}\n");
  ASSERT_TRUE(parse_baseline(baseline_text({})).ok());
}

TEST(ParseBaseline, SaysWhatIsWrong) {
  const std::string entry_start =
      "{\"version\": 1, \"entries\": [{\"path\": \"a.py\", ";
  const struct {
    std::string text;
    const char* mention;
  } rows[] = {
      {"", "not JSON"},
      {"{\"version\": 1, \"entries\": [", "not JSON"},
      {"{\"version\": 1, \"entries\": [{\"path\": \"\xff\"}]}", "not JSON"},
      {std::string("{\"version\": 1, \"entries\": []}\n\0{}", 33),
       "a NUL byte at offset 30"},
      {"{\"version\": 1, \"entries\": []} x", "not JSON"},
      {"[]", "the JSON is not an object"},
      {"{\"entries\": []}", "no \"version\" number"},
      {"{\"version\": \"1\", \"entries\": []}", "no \"version\" number"},
      {"{\"version\": 2, \"entries\": []}",
       "baseline version 2 is not supported"},
      {"{\"version\": 1}", "no \"entries\" array"},
      {"{\"version\": 1, \"entries\": [3]}", "entry 1 is not an object"},
      {entry_start +
           "\"tool\": \"ruff\", \"scope\": \"line\", \"rules\": []}]}",
       "entry 1 needs the strings"},
      {entry_start + "\"tool\": \"rufff\", \"scope\": \"line\", \"rules\": [], "
                     "\"raw\": \"\"}]}",
       "entry 1 names no known tool: \"rufff\""},
      {entry_start + "\"tool\": \"ruff\", \"scope\": \"next_line\", \"rules\": "
                     "[], \"raw\": \"\"}]}",
       "entry 1 names no known scope: \"next_line\""},
      {entry_start + "\"tool\": \"ruff\", \"scope\": \"line\", \"rules\": [1], "
                     "\"raw\": \"\"}]}",
       "entry 1 needs \"rules\", an array of strings"},
      {entry_start +
           "\"tool\": \"ruff\", \"scope\": \"line\", \"raw\": \"\"}]}",
       "entry 1 needs \"rules\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto parsed = parse_baseline(row.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(row.mention), std::string::npos)
        << parsed.error();
  }
}

TEST(ApplyBaseline, MatchesWithoutLinesAndCountsEachDirective) {
  // The baseline was taken when the file had one directive on line 3 and
  // another on line 8, formatted differently.
  const std::vector<BaselineEntry> baseline =
      entries_of({ruff("a.py", 3, "# noqa:E501"),
                  ruff("a.py", 8, "# noqa:   F401", {"F401"}),
                  ruff("gone.py", 1, "# noqa"), ruff("gone.py", 1, "# noqa")});
  // Code moved and re-indented: same directives on other lines; a copy of
  // the first one added below it; others that differ in one part only.
  std::vector<Suppression> reported = {
      ruff("a.py", 5, "# noqa:E501"),
      ruff("a.py", 12, "#  noqa:\tF401", {"F401"}),
      ruff("a.py", 20, "# noqa:E501"),
      ruff("b.py", 5, "# noqa:E501"),
      ruff("a.py", 30, "# noqa:E501", {"E502"}),
  };
  // This last entry now differs from the baseline in its scope as well as in its rule.
  reported[4].scope = Scope::next_line;
  // Without a diff the reported list is also the whole list, so the call has to work with the same
  // vector in both places.
  const BaselineOutcome outcome = apply_baseline(reported, reported, baseline);
  EXPECT_EQ(lines_of(reported), (std::vector<std::uint32_t>{20, 5, 30}));
  EXPECT_EQ(reported[1].path, "b.py");
  // The two equal gone.py entries matched nothing, and each of them counts as stale.
  EXPECT_EQ(outcome.stale, 2u);
  EXPECT_EQ(baseline_text(outcome.held),
            baseline_text({baseline[0], baseline[1]}));
}

TEST(ApplyBaseline, UntouchedDirectivesTakeTheirEntriesFirst) {
  // --diff: the change added line 9, a copy of the untouched line 2, and
  // rewrote line 5 (re-indented), whose only copy the baseline holds.
  const std::vector<BaselineEntry> baseline =
      entries_of({ruff("a.py", 2, "# noqa: E501"),
                  ruff("a.py", 5, "# noqa: F401", {"F401"})});
  const std::vector<Suppression> whole = {
      ruff("a.py", 2, "# noqa: E501"),
      ruff("a.py", 5, "# noqa:  F401", {"F401"}),
      ruff("a.py", 9, "# noqa: E501")};
  std::vector<Suppression> reported = {whole[1], whole[2]};
  apply_baseline(reported, whole, baseline);
  EXPECT_EQ(lines_of(reported), std::vector<std::uint32_t>{9});
}

// --diff: the change removed the end of the region line 2 opens, and added
// a copy of it on line 9. The widened one is the accepted one, but the
// baseline accepted less than it silences now; the copy is new.
TEST(ApplyBaseline, AWidenedDirectiveTakesItsEntryAndStays) {
  const std::vector<BaselineEntry> baseline =
      entries_of({ruff("a.py", 2, "# noqa: E501")});
  std::vector<Suppression> whole = {ruff("a.py", 2, "# noqa: E501"),
                                    ruff("a.py", 9, "# noqa: E501")};
  for (const model::Change change :
       {model::Change::widened, model::Change::covers_added_lines}) {
    SCOPED_TRACE(model::name_of(change));
    std::vector<Suppression> reported = whole;
    reported[0].change = change;
    reported[1].change = model::Change::added;
    apply_baseline(reported, whole, baseline);
    EXPECT_EQ(lines_of(reported), (std::vector<std::uint32_t>{2, 9}));
  }
}

TEST(BaselineFile, SavedAndLoadedOrAClearReason) {
  // A name ending in a slash makes a directory. It is used below as a target that cannot be saved
  // to.
  hushtally::testing::TempTree tree({{"dir/", ""}, {"other.json", ""}});
  const std::string path = (tree / "baseline.json").string();
  const std::vector<BaselineEntry> entries =
      entries_of({ruff("a.py", 1, "# noqa: E501")});
  // Saving returns a reason only on failure, so nullopt means success.
  ASSERT_EQ(save_baseline(path, entries), std::nullopt);
  auto loaded = load_baseline(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), entries);

  const auto missing = load_baseline((tree / "none.json").string());
  ASSERT_FALSE(missing.ok());
  // The caller gets the system's reason without the path and has to add the path itself.
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(save_baseline((tree / "dir").string(), entries),
            std::optional<std::string>("not a regular file"));
}

}  // namespace
}  // namespace hushtally::scan
