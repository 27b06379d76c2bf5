#include "tools/golangci.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

NolintDirective nolint(std::vector<std::string> linters,
                       std::optional<std::string> reason = {}) {
  return {std::move(linters), std::move(reason)};
}

// The filter's reading, which the documentation's list of valid forms does
// not limit: `// nolint` and `//nolint :x` silence every linter.
TEST(ParseNolint, ReadsWhatTheFilterReads) {
  struct Row {
    std::string_view raw;
    std::optional<NolintDirective> expected;
  };
  const Row rows[] = {
      {"//nolint", nolint({})},
      {"// nolint", nolint({})},
      {"///nolint", nolint({})},
      {"//nolint:errcheck", nolint({"errcheck"})},
      {"//nolint:errcheck,gocyclo // legacy code",
       nolint({"errcheck", "gocyclo"}, "legacy code")},
      {"//nolint: linter1, linter2", nolint({"linter1", "linter2"})},
      {"// nolint: gofmt", nolint({"gofmt"})},
      {"//nolint:linter1 linter2", nolint({"linter1 linter2"})},
      {"//nolint:a,,b,", nolint({"a", "b"})},
      {"//nolint :xxx", nolint({})},
      {"//nolint xyz", nolint({})},
      {"//nolint // why", nolint({}, "why")},
      {"//nolint:all", nolint({})},
      {"//nolint:all // another comment", nolint({}, "another comment")},
      {"//nolint:allowed", nolint({})},
      {"//nolint:errcheck,ALL", nolint({})},
      {"//nolint:errcheck//why", nolint({"errcheck"}, "why")},
      {"//nolint:", std::nullopt},
      {"//nolint:,", std::nullopt},
      {"//nolint://why", std::nullopt},
      {"//NOLINT", std::nullopt},
      {"//nolintx", std::nullopt},
      {"//nolint\t// x", std::nullopt},
      {"//\tnolint", std::nullopt},
      {"// see nolint", std::nullopt},
      {"/*nolint*/", std::nullopt},
      {"/* nolint */", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(parse_nolint(row.raw), row.expected);
    if (row.raw.starts_with("//")) {
      EXPECT_EQ(is_nolint_directive(row.raw.substr(2)),
                row.expected.has_value());
    }
  }
}

std::vector<std::string> scan_go(std::string_view text) {
  return describe(scan_text(GolangciScanner(), "x.go", text));
}

struct RangeCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class NolintRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NolintRange, CoversWhatTheFilterCovers) {
  EXPECT_EQ(scan_go(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NolintRange,
    ::testing::Values(
        RangeCase{"TrailingCoversItsLine",
                  "func f() {\n\tx := g() //nolint:errcheck\n\ty()\n}\n",
                  {"2:11 line 2..2 [errcheck]"}},
        RangeCase{"AboveAFunctionCoversIt",
                  "package p\n\n//nolint:gocyclo // legacy\nfunc f() {\n"
                  "\tg()\n}\n",
                  {"3:1 next-line 3..6 [gocyclo] legacy"}},
        RangeCase{"AbovePackageCoversTheFile",
                  "// Copyright\n\n//nolint\npackage p\n\nfunc f() {}\n",
                  {"3:1 file 1.. []"}},
        RangeCase{"ABlankLineStopsIt",
                  "//nolint:unused\n\nfunc f() {\n}\n",
                  {"1:1 line 1..1 [unused]"}},
        RangeCase{"AnotherColumnStopsIt",
                  "func f() {\n//nolint:errcheck\n\tg()\n}\n",
                  {"2:1 line 2..2 [errcheck]"}},
        RangeCase{"TrailingTheBraceCoversNotTheBody",
                  "func f() { //nolint:errcheck\n\tg()\n}\n",
                  {"1:12 line 1..1 [errcheck]"}},
        RangeCase{"NotTransitive",
                  "func f() {\n\t//nolint:gosec\n\tvar buf bytes.Buffer\n"
                  "\tbuf.Write(x)\n}\n",
                  {"2:2 next-line 2..3 [gosec]"}},
        // Its whole comment group is covered, and stretched from.
        RangeCase{"InTheMiddleOfAGroup",
                  "// first line\n//nolint:all\n// third line\nfunc f() {\n"
                  "}\n",
                  {"2:1 next-line 1..5 []"}},
        RangeCase{"GroupAboveWithBackquotesAndABlockComment",
                  "/*\nblock\n*/\n// takes a `raw` */ string\n//nolint:lll\n"
                  "var x = 1\n",
                  {"5:1 next-line 1..6 [lll]"}},
        RangeCase{"StringsAboveAreNoGroup",
                  "var s = `\n// fake\n`\n//nolint:lll\nvar x = 1\n",
                  {"4:1 next-line 4..5 [lll]"}},
        RangeCase{"AnIfStatementWithItsHeader",
                  "func f() {\n\t//nolint:gosec\n"
                  "\tif _, err = io.Copy(a, b); err != nil {\n\t\treturn\n"
                  "\t} else {\n\t\tg()\n\t}\n\th()\n}\n",
                  {"2:2 next-line 2..7 [gosec]"}},
        RangeCase{"ACaseClauseToTheNext",
                  "switch x {\n//nolint:gocritic\ncase 1:\n\tf()\n\tg(a,\n"
                  "\t\tb)\n// about two\ncase 2:\n}\n",
                  {"2:1 next-line 2..6 [gocritic]"}},
        RangeCase{"TheLastCaseClauseToTheBrace",
                  "switch x {\ncase 1:\n//nolint\ndefault:\n\tf()\n}\n",
                  {"3:1 next-line 3..5 []"}},
        RangeCase{"AnElementOfAList",
                  "var m = map[string]int{\n\t//nolint:gofmt\n\t\"a\": f(1,\n"
                  "\t\t2),\n\t\"b\": 3,\n}\n",
                  {"2:2 next-line 2..4 [gofmt]"}},
        RangeCase{"ASpecOfAGroup",
                  "var (\n\t//nolint:unused\n\ta, b = 1,\n\t\t2\n\tc = 3\n)\n",
                  {"2:2 next-line 2..4 [unused]"}},
        RangeCase{"AFieldWithATag",
                  "type T struct {\n\t//nolint\n\tA string `json:\"a\"`\n"
                  "\tB int\n}\n",
                  {"2:2 next-line 2..3 []"}},
        RangeCase{"ABraceStartsNoNode",
                  "func f() {\n\tg()\n\t//nolint\n\t}\n",
                  {"3:2 line 3..3 []"}},
        // go/ast walks the comment that trails a spec or a field as a node:
        // gofmt aligns it under the directive, which takes its line along.
        RangeCase{"AlignedCommentOfTheNextField",
                  "type T struct {\n\tfieldC bool // nolint // private\n"
                  "\tfieldd bool // private too\n}\n",
                  {"2:14 line 2..3 [] private"}},
        RangeCase{"AlignedCommentOfTheNextImport",
                  "import (\n\t. \"a\"   // nolint\n\t. \"b/c\" // nolint\n)\n",
                  {"2:10 line 2..3 []", "3:10 line 3..3 []"}},
        RangeCase{"AlignedCommentOfAStatementIsNoNode",
                  "func f() {\n\tx := 1 // nolint\n\ty := 2 // why\n}\n",
                  {"2:9 line 2..2 []"}},
        // Any node that begins in the column counts, a name inside an
        // expression too.
        RangeCase{"ANameInTheColumnBelow",
                  "func f() {\n\tx := 1 //nolint\n\tyyy := a\n}\n",
                  {"2:9 line 2..3 []"}},
        RangeCase{"TheMiddleOfANameIsNoNode",
                  "func f() {\n\tx := 1 //nolint\n\tyy := ab\n}\n",
                  {"2:9 line 2..2 []"}},
        RangeCase{"ABinaryOperatorIsNoNode",
                  "func f() {\n\tx := 1 //nolint\n\tab := x+ y\n}\n",
                  {"2:9 line 2..2 []"}},
        RangeCase{"InsideAStringIsNoNode",
                  "func f() {\n\tx := 1 //nolint\n\t_ = \"a //b\"\n}\n",
                  {"2:9 line 2..2 []"}},
        RangeCase{
            "TheDirectiveInsideAStringIsNone",
            "var s = \"//nolint\"\nvar t = `\n//nolint\n`\n/* //nolint */\n",
            {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GolangciScanner, ReportsEveryDirectiveOfAGroup) {
  EXPECT_THAT(
      scan_go("//nolint:a\n//nolint:b // why\nfunc f() {\n}\n"),
      ElementsAre("1:1 next-line 1..4 [a]", "2:1 next-line 1..4 [b] why"));
  EXPECT_THAT(scan_go("package p\n"), IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
