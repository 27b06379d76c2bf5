#include "tools/shellcheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scan/language.h"
#include "scan/pipeline.h"
#include "tools/registry.h"
#include "tools/suppression_line.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// PrintTo is found by argument-dependent lookup, so a failing case shows its name instead of a
// dump of the struct's bytes. An empty expected means the text is no directive, which differs from
// a directive whose rule list is empty.
struct ParseCase {
  const char* name;
  const char* text;
  std::optional<ShellcheckDirective> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

// An empty rule list is a valid directive: it is what disable=all produces.
ShellcheckDirective directive(std::vector<std::string> rules,
                              std::optional<std::string> reason = {}) {
  return ShellcheckDirective{std::move(rules), std::move(reason)};
}

class ParseShellcheck : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseShellcheck, ReadsTheWords) {
  EXPECT_EQ(parse_shellcheck(GetParam().text), GetParam().expected);
  // The predicate has to agree with the parser in each case, so a change to the words accepted by
  // one of them must reach the other.
  EXPECT_EQ(is_shellcheck_directive(GetParam().text),
            GetParam().expected.has_value());
}

// The text starts after the #, and shellcheck must be its first word. Codes of several disable
// words are gathered in order, other key=value words are passed over, and a word without = rejects
// the whole comment. A lower-case all empties the list whatever stands beside it, so
// disable=SC2086,all gives no codes. Commas alone give no directive. The reason runs from the
// first # with its whitespace collapsed, so "#a  # b " becomes "a # b".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseShellcheck,
    ::testing::Values(
        ParseCase{"OneCode", " shellcheck disable=SC2034",
                  directive({"SC2034"})},
        ParseCase{"NoSpaceAfterHash", "shellcheck disable=SC1090",
                  directive({"SC1090"})},
        ParseCase{
            "CodesAndReason",
            " shellcheck disable=SC2086,SC2046 # word splitting is "
            "wanted here",
            directive({"SC2086", "SC2046"}, "word splitting is wanted here")},
        ParseCase{"ReasonKeepsLaterHashes", " shellcheck disable=SC1 #a  # b ",
                  directive({"SC1"}, "a # b")},
        ParseCase{"EmptyReason", " shellcheck disable=SC1 #  ",
                  directive({"SC1"})},
        ParseCase{"CodesKeptAsWritten", " shellcheck disable=2086,sc1,SC2,,",
                  directive({"2086", "sc1", "SC2"})},
        ParseCase{"SeveralDisableWordsAccumulate",
                  " shellcheck disable=SC1 enable=x disable=SC2 shell=bash",
                  directive({"SC1", "SC2"})},
        ParseCase{"OtherKeyFirst", " shellcheck source=lib.sh disable=SC1091",
                  directive({"SC1091"})},
        ParseCase{"All", " shellcheck disable=all", directive({})},
        ParseCase{"AllDiscardsCodes", " shellcheck disable=SC2086,all",
                  directive({})},
        ParseCase{"AllInLaterWord", " shellcheck disable=SC1 disable=,all,",
                  directive({})},
        ParseCase{"AllIsCaseSensitive", " shellcheck disable=ALL",
                  directive({"ALL"})},
        ParseCase{"UnicodeWhitespace",
                  "\xC2\xA0shellcheck\xE3\x80\x80"
                  "disable=SC1\tdisable=SC2",
                  directive({"SC1", "SC2"})},
        ParseCase{"WordWithoutEquals",
                  " shellcheck disable=SC2086 word splitting wanted",
                  std::nullopt},
        ParseCase{"WordWithoutEqualsFirst", " shellcheck please disable=SC1",
                  std::nullopt},
        ParseCase{"OnlyOtherKeys", " shellcheck source=lib.sh", std::nullopt},
        ParseCase{"EmptyDisable", " shellcheck disable=", std::nullopt},
        ParseCase{"OnlyCommas", " shellcheck disable=,,", std::nullopt},
        ParseCase{"DisableKeyMustBeExact", " shellcheck disabled=SC1",
                  std::nullopt},
        ParseCase{"ReasonOnly", " shellcheck # why", std::nullopt},
        ParseCase{"KeywordAlone", " shellcheck", std::nullopt},
        ParseCase{"KeywordWithSpaceOnly", " shellcheck  ", std::nullopt},
        ParseCase{"KeywordColon", " shellcheck: disable=SC1", std::nullopt},
        ParseCase{"KeywordGlued", " shellcheckdisable=SC1", std::nullopt},
        ParseCase{"KeywordCase", " ShellCheck disable=SC1", std::nullopt},
        ParseCase{"NotAtStart", " see shellcheck disable=SC1", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// One line per suppression: "line:column scope start..end [rules]" and the
// reason in quotes when there is one.
std::vector<std::string> scan_shell(std::string_view text) {
  const SourceFile file = scan::make_source_file("bin/x.sh", text);
  std::vector<std::string> out;
  for (const model::Suppression& s :
       ShellcheckScanner().scan(file).suppressions) {
    out.push_back(testing::suppression_line(s));
  }
  return out;
}

// An empty expected list asserts that the scanner reports nothing for the source.
struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class ShellcheckScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ShellcheckScan, PlacesDirectives) {
  EXPECT_EQ(scan_shell(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellcheckScan,
    ::testing::Values(
        ScanCase{"AfterShebangBeforeCode",
                 "#!/bin/sh\n# shellcheck disable=SC2034\n\nFOO=1\n",
                 {"2:1 file 1.. [SC2034]"}},
        ScanCase{"AfterCode",
                 "#!/bin/sh\n"
                 "set -e\n"
                 "  # shellcheck disable=SC2086,SC2046 # splitting wanted\n"
                 "echo $x\n",
                 {"3:3 next-line 4..4 [SC2086, SC2046] \"splitting wanted\""}},
        ScanCase{"FirstLineIsCode",
                 "set -e\n# shellcheck disable=SC1\nls\n",
                 {"2:1 next-line 3..3 [SC1]"}},
        ScanCase{"BeforeAndAfterCode",
                 "#!/bin/bash\n"
                 "# shellcheck disable=SC1\n"
                 "\n"
                 "# a note\n"
                 "# shellcheck disable=all\n"
                 "x=1\n"
                 "# shellcheck disable=SC2\n",
                 {"2:1 file 1.. [SC1]", "5:1 file 1.. []",
                  "7:1 next-line 8..8 [SC2]"}},
        ScanCase{"CommentOnlyScript",
                 "#!/bin/bash\n# shellcheck disable=SC1\n# note\n"
                 "# shellcheck disable=SC2",
                 {"2:1 file 1.. [SC1]", "4:1 file 1.. [SC2]"}},
        ScanCase{"CrLfLines",
                 "#!/bin/sh\r\n"
                 "# shellcheck disable=SC2034\r\n"
                 "\r\n"
                 "FOO=1\r\n"
                 "# shellcheck disable=SC2086 # quoted\r\n"
                 "echo $FOO\r\n",
                 {"2:1 file 1.. [SC2034]",
                  "5:1 next-line 6..6 [SC2086] \"quoted\""}},
        ScanCase{"BlankLinesOfUnicodeWhitespace",
                 "\t \xC2\xA0\n\r\n# shellcheck disable=SC1\n\xE3\x80\x80\nx\n",
                 {"3:1 file 1.. [SC1]"}},
        ScanCase{"TrailingCommentIsNotADirective",
                 "echo $x # shellcheck disable=SC2086\n",
                 {}},
        ScanCase{"TrailingCommentLineIsCode",
                 "x=1 # note\n# shellcheck disable=SC1\ny\n",
                 {"2:1 next-line 3..3 [SC1]"}},
        ScanCase{"NotADirectiveIsSkipped",
                 "# shellcheck source=lib.sh\n"
                 "# shellcheck disable=SC2086 because\n"
                 "# ShellCheck disable=SC1\n",
                 {}},
        ScanCase{"InsideStringIsNotAComment",
                 "echo \"\n# shellcheck disable=SC1\n\"\n",
                 {}},
        ScanCase{"InsideFunctionBody",
                 "f() {\n"
                 "    # shellcheck disable=SC2048\n"
                 "    cmd $*\n"
                 "}\n",
                 {"2:5 next-line 3..3 [SC2048]"}},
        // A directive covers the whole command after it, as ShellCheck
        // attaches it: an and-or list of pipelines over its lines, a
        // compound command or function definition whole, its
        // here-documents; comments and blank lines before it are passed.
        ScanCase{"ContinuationListsAndPipelines",
                 "ls\n"
                 "# shellcheck disable=SC2086\n"
                 "\n"
                 "# another note\n"
                 "echo $1 \\\n  $2 &&\n  echo $3 |\n\n  cat\n"
                 "echo $4\n",
                 {"2:1 next-line 5..9 [SC2086]"}},
        ScanCase{"StackedDirectivesShareTheCommand",
                 "ls\n# shellcheck disable=SC1\n# shellcheck disable=SC2\n"
                 "a; b\nc\n",
                 {"2:1 next-line 4..4 [SC1]", "3:1 next-line 4..4 [SC2]"}},
        ScanCase{"CompoundCommands",
                 "ls\n"
                 "# shellcheck disable=SC1\n"
                 "if a; then\n  b\nelif c; then\n  while d; do e; done\nfi\n"
                 "# shellcheck disable=SC2\n"
                 "case $x in\n  a) b ;;\n  (c|d) e\n    ;;\nesac || f\n"
                 "# shellcheck disable=SC3\n"
                 "for ((i = 0; i < 2; i++)); do\n  { g; } | h\ndone\n"
                 "i\n",
                 {"2:1 next-line 3..7 [SC1]", "8:1 next-line 9..13 [SC2]",
                  "14:1 next-line 15..17 [SC3]"}},
        ScanCase{"FunctionDefinitions",
                 "ls\n"
                 "# shellcheck disable=SC1\n"
                 "f() {\n  a\n}\n"
                 "# shellcheck disable=SC2\n"
                 "function g {\n  ( b )\n}\n"
                 "# shellcheck disable=SC3\n"
                 "function h() (\n  c\n)\n"
                 "# shellcheck disable=SC4\n"
                 "i()\n{\n  e\n}\n"
                 "# shellcheck disable=SC5\n"
                 "j=()\n"
                 "d\n",
                 {"2:1 next-line 3..5 [SC1]", "6:1 next-line 7..9 [SC2]",
                  "10:1 next-line 11..13 [SC3]", "14:1 next-line 15..18 [SC4]",
                  "19:1 next-line 20..20 [SC5]"}},
        ScanCase{"HereDocumentsAndSubstitutions",
                 "ls\n"
                 "# shellcheck disable=SC1\n"
                 "cat <<EOF | tr a b\n$x\nEOF\n"
                 "# shellcheck disable=SC2\n"
                 "y=$(\n  cd /x || exit\n  echo \"$(z)\" `w`\n)\n"
                 "# shellcheck disable=SC3\n"
                 "v=`\n  u`\n"
                 "t\n",
                 {"2:1 next-line 3..5 [SC1]", "6:1 next-line 7..10 [SC2]",
                  "11:1 next-line 12..13 [SC3]"}},
        ScanCase{
            "InsideAMultiLineSubstitution",
            "ls\n"
            "for x in $(\n"
            "  # shellcheck disable=SC1090\n"
            "  . \"$f\"\n"
            "  set\n"
            "); do\n"
            "  # shellcheck disable=SC2086\n"
            "  echo $x\n"
            "done\n",
            {"3:3 next-line 4..4 [SC1090]", "7:3 next-line 8..8 [SC2086]"}},
        // Keywords count only where a command starts; ShellCheck rejects
        // a directive before what closes a compound command or before a
        // branch of a case, and it covers the line after it as before.
        ScanCase{"KeywordsOnlyAtCommandStart",
                 "ls\n# shellcheck disable=SC1\necho if then { fi done\nx\n",
                 {"2:1 next-line 3..3 [SC1]"}},
        ScanCase{"BeforeAClosingWord",
                 "if a; then\n  b\n  # shellcheck disable=SC1\nfi\n"
                 "case x in\n  a) b ;;\n  # shellcheck disable=SC2\n  c) d ;;\n"
                 "esac\n",
                 {"3:3 next-line 4..4 [SC1]", "7:3 next-line 8..8 [SC2]"}},
        ScanCase{"NoComments", "echo hi\n", {}}, ScanCase{"Empty", "", {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShellcheckScanner, FillsTheWholeRecord) {
  const std::string text = "ls\n\t# shellcheck disable=SC1 # why\r\nls\n";
  const SourceFile file = scan::make_source_file("./bin/run.sh", text);
  model::Suppression expected;
  expected.tool = tools::tool_id("shellcheck");
  expected.scope = model::Scope::next_line;
  expected.rules = {"SC1"};
  expected.reason = "why";
  expected.path = "bin/run.sh";
  expected.line = 2;
  expected.end_line = 2;
  expected.column = 2;
  expected.raw = "# shellcheck disable=SC1 # why";
  expected.suppressed = {3, 3};
  EXPECT_EQ(ShellcheckScanner().scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

TEST(ShellcheckScanner, AppliesToShellOnly) {
  EXPECT_TRUE(applies(tools::tool_id("shellcheck"), scan::language_of("a.sh")));
  EXPECT_TRUE(
      applies(tools::tool_id("shellcheck"), scan::language_of("a.bash")));
  EXPECT_FALSE(
      applies(tools::tool_id("shellcheck"), scan::language_of("a.yml")));
  EXPECT_FALSE(
      applies(tools::tool_id("shellcheck"), scan::language_of("a.py")));
}

}  // namespace
}  // namespace hushtally::tools
