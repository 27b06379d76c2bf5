#include "tools/python.h"

#include <gtest/gtest.h>

#include <ostream>

#include "scan/language.h"
#include "scan/pipeline.h"
#include "support/suppression_text.h"
#include "tools/registry.h"
#include "tools/ruff.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using Lines = std::vector<std::string>;

comments::Comment comment_at(std::string_view raw, std::uint32_t column) {
  comments::Comment c;
  c.raw = raw;
  // Drops the first character, whatever it is. An empty raw is passed on as it is, because
  // substr(1) on it would throw.
  c.text = raw.empty() ? raw : raw.substr(1);
  c.column = column;
  return c;
}

struct SegmentCase {
  const char* name;
  const char* raw;
  std::uint32_t column;
  // The text of each segment with its column, in source order.
  std::vector<std::pair<std::string, std::uint32_t>> expected;
  friend void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }
};
class SplitSegments : public ::testing::TestWithParam<SegmentCase> {};
TEST_P(SplitSegments, CutsOnlyAtDirectives) {
  const comments::Comment comment =
      comment_at(GetParam().raw, GetParam().column);
  std::vector<std::pair<std::string, std::uint32_t>> got;
  for (const CommentSegment& segment : split_segments(comment)) {
    // Holds for a bare "#" too, whose body is empty.
    EXPECT_EQ(segment.body, segment.text.substr(1));
    got.emplace_back(segment.text, segment.column);
  }
  EXPECT_EQ(got, GetParam().expected);
}
// A segment starts at each hash but ends only before a later hash that starts a directive, so
// segments overlap: "# noqa # see ticket" runs on to "# type: ignore", and "# see ticket" is also
// a segment of its own. Columns count code points from the comment's column. In
// ColumnsCountCodePoints eight characters precede the second hash, so 4 becomes 12. Near the
// maximum they stick: k_u32_max - 2 plus 4 gives k_u32_max.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSegments,
    ::testing::Values(
        SegmentCase{"PlainHashDoesNotEndEarlierSegment",
                    "# noqa # see ticket # type: ignore",
                    1,
                    {{"# noqa # see ticket", 1},
                     {"# see ticket", 8},
                     {"# type: ignore", 21}}},
        SegmentCase{"TrailingWhitespaceRemoved",
                    "# type: ignore \t # noqa  ",
                    9,
                    {{"# type: ignore", 9}, {"# noqa", 26}}},
        SegmentCase{"EveryToolStartsASegment",
                    "# ty: ignore# pyright: ignore[x] #mypy: ignore-errors",
                    1,
                    {{"# ty: ignore", 1},
                     {"# pyright: ignore[x]", 13},
                     {"#mypy: ignore-errors", 34}}},
        SegmentCase{"LookAlikesDoNotCut",
                    "# see # type: ignored # ty:ignorex # pyright: ign",
                    1,
                    {{"# see # type: ignored # ty:ignorex # pyright: ign", 1},
                     {"# type: ignored # ty:ignorex # pyright: ign", 7},
                     {"# ty:ignorex # pyright: ign", 23},
                     {"# pyright: ign", 36}}},
        SegmentCase{"ColumnsCountCodePoints",
                    "# \xC3\xA9t\xC3\xA9 \xE2\x80\x94 # noqa",
                    4,
                    {{"# \xC3\xA9t\xC3\xA9 \xE2\x80\x94", 4}, {"# noqa", 12}}},
        SegmentCase{
            "BareHashes", "## #", 1, {{"## #", 1}, {"# #", 2}, {"#", 4}}},
        SegmentCase{"TextBeforeTheFirstHashIsNoSegment",
                    "x # noqa",
                    3,
                    {{"# noqa", 5}}},
        SegmentCase{"NoHash", "nothing", 1, {}},
        SegmentCase{
            "ColumnSaturates",
            "# a # noqa",
            util::k_u32_max - 2,
            {{"# a", util::k_u32_max - 2}, {"# noqa", util::k_u32_max}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The text has six hashes and so six segments, whether or not they are directives. Reading them
// one at a time must give what splitting gives at once.
TEST(SegmentReader, GivesTheSameSegmentsAsSplitting) {
  const comments::Comment comment =
      comment_at("#a # noqa #b # type: ignore #c # ty: ignore", 7);
  const std::vector<CommentSegment> all = split_segments(comment);
  SegmentReader reader(comment);
  std::size_t i = 0;
  while (const std::optional<CommentSegment> segment = reader.next()) {
    // Stops a reader that yields too much before it indexes past the end; the count after the loop
    // catches one that yields too little.
    ASSERT_LT(i, all.size());
    EXPECT_EQ(segment->text, all[i].text);
    EXPECT_EQ(segment->column, all[i].column);
    ++i;
  }
  EXPECT_EQ(i, 6u);
  // Asked again after its end, the reader must still give nothing.
  EXPECT_FALSE(reader.next().has_value());
}

struct DirectiveCase {
  const char* body;
  bool ruff;
  bool mypy;
  // Also true for pyright and ty directives, which have no flag of their own here.
  bool any;  // starts_directive
};
// noqa ignores case and may be followed by a hyphen, but not by an underscore or a letter, ASCII
// or not. The type form is stricter: case counts, no space may stand before the colon, and
// "ignore-me" is refused where "noqa-foo" passes. Other words after a known prefix, as in " mypy:
// strict" or " ruff: isort: skip", start no directive.
TEST(DirectivePredicates, RecogniseEachToolsStart) {
  const DirectiveCase cases[] = {
      {" noqa", true, false, true},
      {"NOQA:E501", true, false, true},
      {" Ruff:  NoQa", true, false, true},
      {" noqa-foo", true, false, true},
      {" noqa_x", false, false, false},
      {" noqaz", false, false, false},
      {" noqa\xC3\xA9", false, false, false},
      {" ruff: isort: skip", false, false, false},
      {" ruff: x noqa", false, false, false},
      {" type: ignore", false, true, true},
      {"type:ignore[x]", false, true, true},
      {" type: ignored", false, false, false},
      {" type: ignore-me", false, false, false},
      {" type : ignore", false, false, false},
      {" Type: ignore", false, false, false},
      {" type: int", false, false, false},
      {" mypy: ignore-errors", false, true, true},
      {" mypy: disable-error-code=x", false, true, true},
      {" mypy: disable-error-codes=x", false, false, false},
      {" mypy: strict", false, false, false},
      {" pyright: ignore[x]", false, false, true},
      {" pyright: basic", false, false, false},
      {"\xC2\xA0ty:\tignore", false, false, true},
      {" ty: ignored", false, false, false},
      {" see ticket", false, false, false},
      {"", false, false, false},
  };
  for (const DirectiveCase& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(is_ruff_directive(c.body), c.ruff);
    EXPECT_EQ(is_mypy_directive(c.body), c.mypy);
    EXPECT_EQ(starts_directive(c.body), c.any);
  }
}

// The rest begins right after noqa and is not trimmed: " noqa: E501" leaves ": E501", and "  noqa
// # why" leaves " # why". A "ruff:" prefix in either case makes the match file-level.
TEST(MatchNoqa, GivesTheFormAndTheRest) {
  struct Row {
    const char* text;
    bool file_level;
    const char* rest;
  };
  const Row rows[] = {
      {" noqa", false, ""},
      {" noqa: E501", false, ": E501"},
      {"NOQA:E501,W291", false, ":E501,W291"},
      {"  noqa # why", false, " # why"},
      {" noqa-foo", false, "-foo"},
      {" ruff: noqa", true, ""},
      {" RUFF:NOQA: F401", true, ": F401"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<NoqaMatch> match = match_noqa(row.text);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->file_level, row.file_level);
    EXPECT_EQ(match->rest, row.rest);
  }
  // Without its colon, ruff is just a word before noqa, so " ruff noqa" fails as " see noqa" does.
  for (const char* text : {"", " noq", " noqa_x", " ruff: isort: skip",
                           " ruff noqa", " see noqa"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(match_noqa(text).has_value());
  }
}

// Quotes are stripped from the ends of each piece after the split. A bracket shields the quote
// beside it, so the bracketed list keeps its first and last quotes and loses only the inner ones.
// Order, case and duplicates stay, as in "b,a,b,A", and a piece of nothing but quotes disappears.
// A no-break space or line break does not split.
TEST(SplitRules, SeparatesAtCommasSpacesAndTabsOnly) {
  struct Row {
    const char* text;
    Lines expected;
  };
  const Row rows[] = {
      {"a, b", {"a", "b"}},
      {"[\"attr-defined\", 'name-defined']",
       {"[\"attr-defined", "name-defined']"}},
      {"\"attr-defined\", 'name-defined'", {"attr-defined", "name-defined"}},
      {"\"'x'\",\t'y\"", {"x", "y"}},
      {"b,a,b,A", {"b", "a", "b", "A"}},
      {"x\xC2\xA0y", {"x\xC2\xA0y"}},
      {"x\ny", {"x\ny"}},
      {" , ,'', \"\" ", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(split_rules(row.text), row.expected);
  }
}

// The bracket must touch the keyword: " [x] # why" loses the rules and, as no hash comes next, the
// reason too. Rules end at the first closing bracket, so "[a]] # b" gives a, and the second
// bracket then blocks the reason. An empty pair still allows a reason, and a blank reason counts
// as none.
TEST(BracketRulesAndReason, ReadsRulesRightAfterTheKeyword) {
  struct Row {
    const char* text;
    Lines rules;
    std::optional<std::string> reason;
  };
  const Row rows[] = {
      {"", {}, std::nullopt},
      {"[attr-defined, name-defined]  # upstream  issue",
       {"attr-defined", "name-defined"},
       "upstream issue"},
      {"[x]#why", {"x"}, "why"},
      {"[x] not a reason", {"x"}, std::nullopt},
      {" [x] # why", {}, std::nullopt},
      {" [x]", {}, std::nullopt},
      {"[x # why", {}, std::nullopt},
      {"[] # why", {}, "why"},
      {"[a]] # b", {"a"}, std::nullopt},
      {" #   ", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const RulesAndReason found = bracket_rules_and_reason(row.text);
    EXPECT_EQ(found.rules, row.rules);
    EXPECT_EQ(found.reason, row.reason);
  }
}

struct ScanCase {
  const char* name;
  const char* text;
  // One line per suppression, where "reason=-" means no reason; an empty list means the tool must
  // find nothing.
  Lines expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};
// The names become part of the test names, so within a suite they must be unique and use only
// ASCII letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<ScanCase>& test) {
  return test.param.name;
}

class MypyScan : public ::testing::TestWithParam<ScanCase> {};
TEST_P(MypyScan, FindsTheFirstSegmentsDirective) {
  EXPECT_EQ(testing::scan_text(tools::tool_id("mypy"), "x.py", GetParam().text),
            GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, MypyScan,
    ::testing::Values(
        ScanCase{"Blanket",
                 "x = f()  # type: ignore\n",
                 {"mypy line 1:10 [] reason=- 1..1 raw=# type: ignore"}},
        ScanCase{"RulesAndReason",
                 "x = f()  # type: ignore[attr-defined, name-defined]  # "
                 "upstream issue\n",
                 {"mypy line 1:10 [attr-defined,name-defined] "
                  "reason=\"upstream issue\" 1..1 raw=# type: "
                  "ignore[attr-defined, name-defined]  # upstream issue"}},
        ScanCase{"SpaceBeforeBracketKeepsRules",
                 "x = f()  # type: ignore [attr-defined]\n",
                 {"mypy line 1:10 [attr-defined] reason=- 1..1 raw=# type: "
                  "ignore [attr-defined]"}},
        ScanCase{"CodesSplitAtCommasOnlyAndKeepQuotes",
                 "x = f()  # type: ignore[\"attr-defined\", a b,]\n",
                 {"mypy line 1:10 [\"attr-defined\",a b] reason=- 1..1 "
                  "raw=# type: ignore[\"attr-defined\", a b,]"}},
        ScanCase{
            "BlanksOnlyAroundTheWords",
            "x = f()  #type:ignore#why\n",
            {"mypy line 1:10 [] reason=\"why\" 1..1 raw=#type:ignore#why"}},
        // mypy reports these as invalid or unused and silences nothing.
        ScanCase{"InvalidTagsSilenceNothing",
                 "a = 1  # type: ignore[attr-defined # why\n"
                 "b = 2  # type: ignore because\nc = 3  # type: ignore[x] y\n"
                 "d = 4  # type: ignore[]\ne = 5  # type: ignore[ , ]\n",
                 {}},
        ScanCase{"NotIgnore",
                 "a = 1  # type: ignored\nb = 2  # type: ignore-me\n"
                 "c = 3  # type: int\n#type\nd = 4  # type : ignore\n",
                 {}},
        ScanCase{"LaterToolIsNoReason",
                 "x = 1  # type: ignore # noqa\n",
                 {"mypy line 1:8 [] reason=- 1..1 raw=# type: ignore"}},
        ScanCase{"AfterATypeComment",
                 "x = None  # type: str  # type: ignore[assignment]\n"
                 "y = None  # type: str  # note # type: ignore\n",
                 {"mypy line 1:24 [assignment] reason=- 1..1 raw=# type: "
                  "ignore[assignment]"}},
        ScanCase{"OnlyTheFirstSegment",
                 "x = 1  # noqa # type: ignore\ny = 2  # note # type: ignore\n",
                 {}},
        ScanCase{
            "AboveTheFirstStatementTheWholeFile",
            "#!/usr/bin/env python3\n# header\n\n# type: ignore  # vendored\n"
            "import os\n",
            {"mypy file 4:1 [] reason=\"vendored\" 1.. raw=# type: ignore  "
             "# vendored"}},
        // mypy silences the whole file and reports the codes as unsupported.
        ScanCase{"AtTheTopCodesDoNotNarrowIt",
                 "# type: ignore[attr-defined]\n@decorated\ndef f(): pass\n",
                 {"mypy file 1:1 [] reason=- 1.. raw=# type: "
                  "ignore[attr-defined]"}},
        ScanCase{"OnlyTheFirstValidOneAtTheTop",
                 "# type: ignore because\n# type: ignore[]\n# type: ignore[a]\n"
                 "x = 1\n",
                 {"mypy file 2:1 [] reason=- 1.. raw=# type: ignore[]",
                  "mypy line 3:1 [a] reason=- 3..3 raw=# type: ignore[a]"}},
        ScanCase{"ADocstringIsTheFirstStatement",
                 "\"\"\"Doc.\"\"\"\n# type: ignore\nx = 1\n",
                 {"mypy line 2:1 [] reason=- 2..2 raw=# type: ignore"}},
        ScanCase{"AModuleWithoutStatements",
                 "# type: ignore\n",
                 {"mypy line 1:1 [] reason=- 1..1 raw=# type: ignore"}},
        ScanCase{"InsideAString", "s = '# type: ignore'\n", {}}),
    case_name);

class MypyInlineConfig : public ::testing::TestWithParam<ScanCase> {};
TEST_P(MypyInlineConfig, ReadsLinesAsMypyDoes) {
  EXPECT_EQ(testing::scan_text(tools::tool_id("mypy"), "x.py", GetParam().text),
            GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, MypyInlineConfig,
    ::testing::Values(
        ScanCase{"IgnoreErrors",
                 "import os\n# mypy: ignore-errors\n",
                 {"mypy file 2:1 [] reason=- 1.. raw=# mypy: ignore-errors"}},
        ScanCase{"IgnoreErrorsAmongOtherOptions",
                 "# mypy: strict, Ignore-Errors=On, x=1\n",
                 {"mypy file 1:1 [] reason=- 1.. raw=# mypy: strict, "
                  "Ignore-Errors=On, x=1"}},
        ScanCase{"InvertedBoolean",
                 "# mypy: no-ignore-errors=0\n",
                 {"mypy file 1:1 [] reason=- 1.. raw=# mypy: "
                  "no-ignore-errors=0"}},
        // The option's name or value then holds the comment: mypy reports it
        // as unknown or invalid and applies nothing.
        ScanCase{"ATrailingCommentVoidsTheOption",
                 "# mypy: ignore-errors  # vendored\n"
                 "# mypy: ignore-errors = True  # generated\n"
                 "# mypy: disable-error-code=\"attr-defined\"  # generated\n",
                 {}},
        ScanCase{"OnlyAtTheStartOfALine",
                 "    # mypy: ignore-errors\n#mypy: ignore-errors\n"
                 "#  mypy: ignore-errors\nx = 1  # mypy: ignore-errors\n"
                 "# Mypy: ignore-errors\n",
                 {}},
        ScanCase{"InsideAStringToo",
                 "s = \"\"\"\n# mypy: ignore-errors\n\"\"\"\n",
                 {"mypy file 2:1 [] reason=- 1.. raw=# mypy: ignore-errors"}},
        ScanCase{"ALaterLineTurnsItOff",
                 "# mypy: ignore-errors\n# mypy: ignore-errors=false\n",
                 {}},
        ScanCase{
            "DisableErrorCode",
            "# mypy: disable-error-code=\"attr-defined, name-defined\"\r\n",
            {"mypy file 1:1 [attr-defined,name-defined] reason=- 1.. "
             "raw=# mypy: disable-error-code=\"attr-defined, "
             "name-defined\""}},
        ScanCase{"DisableErrorCodeSpacedEqualsAndTrailingComma",
                 "# mypy: disable-error-code = union-attr,\n",
                 {"mypy file 1:1 [union-attr] reason=- 1.. raw=# mypy: "
                  "disable-error-code = union-attr,"}},
        // Each line's options replace the earlier lines' codes, even with none.
        ScanCase{"OnlyTheLastLineDisablesCodes",
                 "# mypy: disable-error-code=a\n# mypy: disable-error-code=b\n",
                 {"mypy file 2:1 [b] reason=- 1.. raw=# mypy: "
                  "disable-error-code=b"}},
        ScanCase{"ALaterLineClearsTheCodes",
                 "# mypy: disable-error-code=a\n# mypy: warn-unused-ignores\n",
                 {}},
        ScanCase{"NoValidCodes", "# mypy: disable-error-code\n", {}},
        ScanCase{"AnInvalidCodeVoidsTheList",
                 "# mypy: disable-error-code=\"a,,b\"\n",
                 {}},
        // Outside quotes a comma ends the option: `operator` is another one.
        ScanCase{"UnquotedCommasEndTheList",
                 "# mypy: disable-error-code=assignment,,operator\n",
                 {"mypy file 1:1 [assignment] reason=- 1.. raw=# mypy: "
                  "disable-error-code=assignment,,operator"}},
        ScanCase{"NotAnOption", "# mypy: disable-error-codes=x\n", {}}),
    case_name);

class PyrightScan : public ::testing::TestWithParam<ScanCase> {};
TEST_P(PyrightScan, FindsIgnoreOrSettings) {
  EXPECT_EQ(
      testing::scan_text(tools::tool_id("pyright"), "x.py", GetParam().text),
      GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PyrightScan,
    ::testing::Values(
        ScanCase{"Blanket",
                 "x = 1  # pyright: ignore\n",
                 {"pyright line 1:8 [] reason=- 1..1 raw=# pyright: ignore"}},
        ScanCase{"OnALaterSegment",
                 "x = 1  # noqa  # pyright: "
                 "ignore[reportAttributeAccessIssue]  # stub lag\n",
                 {"pyright line 1:16 [reportAttributeAccessIssue] "
                  "reason=\"stub lag\" 1..1 raw=# pyright: "
                  "ignore[reportAttributeAccessIssue]  # stub lag"}},
        ScanCase{"FirstIgnoreWins",
                 "x  # pyright: ignore[a] # pyright: ignore[b]\n",
                 {"pyright line 1:4 [a] reason=- 1..1 raw=# pyright: "
                  "ignore[a]"}},
        ScanCase{"Settings",
                 "# pyright: basic, reportMissingImports=false, "
                 "reportUnusedVariable=warning  \n",
                 {"pyright file 1:1 [reportMissingImports] reason=- 1.. "
                  "raw=# pyright: basic, reportMissingImports=false, "
                  "reportUnusedVariable=warning"}},
        ScanCase{"SettingsTrailingAndNone",
                 "x = 1  #pyright:  a = none,b=false ,c=true\n",
                 {"pyright file 1:8 [a,b] reason=- 1.. raw=#pyright:  a = "
                  "none,b=false ,c=true"}},
        ScanCase{"SettingsAllOrNothing",
                 "# pyright: strict\n# pyright: reportFoo=off\n"
                 "# pyright: basic,\n# pyright: reportFoo=error\n"
                 "# pyright: =false\n# pyright: a=false, fast\n"
                 "# pyright:\n# pyright: reportFoo=false  # why\n"
                 "# pyright: reportFoo=False\n",
                 {}},
        ScanCase{"TypeIgnoreAfterALaterHash",
                 "x = 1\n# return x  # type: ignore[attr-defined]\n",
                 {"pyright line 2:13 [] reason=- 2..2 raw=# type: "
                  "ignore[attr-defined]"}},
        ScanCase{
            "TypeIgnoresMypyRejects",
            "x = 1  # type: ignore because\ny = 2  # type: ignore[]  # ok\n"
            "z = 3  # noqa # type:ignore\n",
            {"pyright line 1:8 [] reason=- 1..1 raw=# type: ignore because",
             "pyright line 2:8 [] reason=\"ok\" 2..2 raw=# type: ignore[]  "
             "# ok",
             "pyright line 3:15 [] reason=- 3..3 raw=# type:ignore"}},
        ScanCase{"TypeIgnoreMypyReadsIsMypys",
                 "x = 1  # type: ignore[a]\n# type: ignore\n"
                 "y = None  # type: str  # type: ignore\n",
                 {}},
        ScanCase{"TypeIgnoreAboveEveryToken",
                 "# see # type: ignore  # vendored\nimport os\n",
                 {"pyright file 1:7 [] reason=\"vendored\" 1.. raw=# type: "
                  "ignore  # vendored"}},
        ScanCase{"BothIgnoresOfOneComment",
                 "x  # noqa  # type: ignore  # pyright: ignore[r]\n",
                 {"pyright line 1:12 [] reason=- 1..1 raw=# type: ignore",
                  "pyright line 1:28 [r] reason=- 1..1 raw=# pyright: "
                  "ignore[r]"}},
        ScanCase{"BracketAsPyrightReadsIt",
                 "a  # pyright: ignore[\"x\"]\nb  # pyright: ignore: why\n"
                 "c  # pyright: ignore [a b, c]\n",
                 {"pyright line 3:4 [a b,c] reason=- 3..3 raw=# pyright: "
                  "ignore [a b, c]"}},
        ScanCase{"NotIgnore",
                 "a  # pyright: ignored\nb  # pyright:ignore_x\n"
                 "c  # Pyright: ignore\nd  # pyright : ignore\n",
                 {}}),
    case_name);

class TyScan : public ::testing::TestWithParam<ScanCase> {};
TEST_P(TyScan, ScopeFollowsWhatStandsAbove) {
  EXPECT_EQ(testing::scan_text(tools::tool_id("ty"), "x.py", GetParam().text),
            GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TyScan,
    ::testing::Values(
        ScanCase{"Trailing",
                 "x = f()  # ty: ignore[unresolved-reference]\n",
                 {"ty line 1:10 [unresolved-reference] reason=- 1..1 raw=# "
                  "ty: ignore[unresolved-reference]"}},
        ScanCase{"FirstLine",
                 "# ty: ignore\nimport os\n",
                 {"ty file 1:1 [] reason=- 1.. raw=# ty: ignore"}},
        ScanCase{"BelowHeaderAndBlankLines",
                 "#!/usr/bin/env python3\n# Licence: MIT\n\n  \t\r\n"
                 "  # ty: ignore[a]  # vendored\nimport os\n",
                 {"ty file 5:3 [a] reason=\"vendored\" 1.. raw=# ty: "
                  "ignore[a]  # vendored"}},
        ScanCase{"BelowCode",
                 "# header\n\nimport os\n\n# ty: ignore\nx = os.sep\n",
                 {"ty next-line 5:1 [] reason=- 6..6 raw=# ty: ignore"}},
        ScanCase{"TrailingCommentAboveIsCode",
                 "x = 1  # note\n# ty: ignore\n",
                 {"ty next-line 2:1 [] reason=- 3..3 raw=# ty: ignore"}},
        ScanCase{"DocstringAboveIsCode",
                 "\"\"\"Module.\n\n# not a comment\n\"\"\"\n# ty: ignore\n",
                 {"ty next-line 5:1 [] reason=- 6..6 raw=# ty: ignore"}},
        ScanCase{"EachCommentOnItsOwn",
                 "# ty: ignore[a]\nx = 1  # ty: ignore[b]\n# ty: ignore[c]\n",
                 {"ty file 1:1 [a] reason=- 1.. raw=# ty: ignore[a]",
                  "ty line 2:8 [b] reason=- 2..2 raw=# ty: ignore[b]",
                  "ty next-line 3:1 [c] reason=- 4..4 raw=# ty: ignore[c]"}},
        ScanCase{"NotIgnore", "a  # ty: ignored\nb  # ty:ignore-x\n", {}}),
    case_name);

TEST(PythonScanners, EachToolTakesItsOwnSegmentOfOneComment) {
  const std::string text =
      "x = f()  # type: ignore  # pyright: ignore  # ty: ignore  # noqa\n";
  Lines got;
  for (const model::Tool tool :
       {tools::tool_id("ruff"), tools::tool_id("mypy"),
        tools::tool_id("pyright"), tools::tool_id("ty")}) {
    const Lines found = testing::scan_text(tool, "x.py", text);
    got.insert(got.end(), found.begin(), found.end());
  }
  EXPECT_EQ(got, (Lines{"ruff line 1:59 [] reason=- 1..1 raw=# noqa",
                        "mypy line 1:10 [] reason=- 1..1 raw=# type: ignore",
                        "pyright line 1:26 [] reason=- 1..1 raw=# pyright: "
                        "ignore",
                        "ty line 1:45 [] reason=- 1..1 raw=# ty: ignore"}));
}

TEST(PythonScanners, FillTheWholeSuppression) {
  const std::string text = "import os\n\n  # ty: ignore[a] # why\nx = 1\n";
  const SourceFile file = scan::make_source_file("./pkg/mod.py", text);
  model::Suppression expected;
  expected.tool = tools::tool_id("ty");
  expected.scope = model::Scope::next_line;
  expected.rules = {"a"};
  expected.reason = "why";
  expected.path = "pkg/mod.py";
  expected.line = 3;
  expected.end_line = 3;
  expected.column = 3;
  expected.raw = "# ty: ignore[a] # why";
  expected.suppressed = {4, 4};
  EXPECT_EQ(TyScanner{}.scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

TEST(PythonScanners, ApplyToPythonOnly) {
  for (const char* path : {"a.py", "a.toml", "a.sh", "a.yaml", "a.rs", "a"}) {
    SCOPED_TRACE(path);
    const model::Language language = scan::language_of(path);
    const bool python = language == model::Language::python;
    EXPECT_EQ(applies(tools::tool_id("mypy"), language), python);
    EXPECT_EQ(applies(tools::tool_id("pyright"), language), python);
    EXPECT_EQ(applies(tools::tool_id("ty"), language), python);
  }
}

}  // namespace
}  // namespace hushtally::tools
