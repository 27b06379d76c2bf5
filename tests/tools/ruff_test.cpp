#include "tools/ruff.h"

#include <gtest/gtest.h>

#include <ostream>

#include "scan/language.h"
#include "scan/pipeline.h"
#include "support/suppression_text.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using Lines = std::vector<std::string>;

struct RuffCase {
  // Also becomes part of the generated test name, so it must be unique within the table and use
  // only characters GoogleTest accepts there.
  const char* name;
  // Line numbers count from the start of this text: FileFormWithCodes begins with a newline, so
  // its comment is found at 2:1.
  const char* text;
  // One entry per suppression in source order; empty when the text must yield none.
  Lines expected;
  // GoogleTest finds this overload by argument-dependent lookup and shows the case name for a
  // failing parameter.
  friend void PrintTo(const RuffCase& c, std::ostream* os) { *os << c.name; }
};
class RuffScan : public ::testing::TestWithParam<RuffCase> {};
TEST_P(RuffScan, FindsNoqa) {
  EXPECT_EQ(testing::scan_text(tools::tool_id("ruff"), "x.py", GetParam().text),
            GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, RuffScan,
    ::testing::Values(
        RuffCase{"Blanket",
                 "# noqa\n",
                 {"ruff line 1:1 [] reason=- 1..1 raw=# noqa"}},
        RuffCase{
            "CodesAnyCase",
            "x = 1  #NOQA:E501,W291\n",
            {"ruff line 1:8 [E501,W291] reason=- 1..1 raw=#NOQA:E501,W291"}},
        RuffCase{"CodesSeparatedBySpace",
                 "# noqa: E501 W291\n",
                 {"ruff line 1:1 [E501,W291] reason=- 1..1 raw=# noqa: E501 "
                  "W291"}},
        RuffCase{"CodeShapes",
                 "# noqa : e501,,PLR0913  E501\n",
                 {"ruff line 1:1 [e501,PLR0913,E501] reason=- 1..1 raw=# "
                  "noqa : e501,,PLR0913  E501"}},
        RuffCase{"EmptyCodeList",
                 "# noqa:\n",
                 {"ruff line 1:1 [] reason=- 1..1 raw=# noqa:"}},
        RuffCase{"NoColonNoCodes",
                 "# noqa E501\n",
                 {"ruff line 1:1 [] reason=- 1..1 raw=# noqa E501"}},
        RuffCase{"StopsAtFirstNonCode",
                 "# noqa: E501, foo, W291\n",
                 {"ruff line 1:1 [E501] reason=- 1..1 raw=# noqa: E501, foo, "
                  "W291"}},
        RuffCase{"NotACodeIsBlanket",
                 "a  # noqa: E501a\nb  # noqa: 501\nc  # noqa: E\xC3\x8B"
                 "1\n",
                 {"ruff line 1:4 [] reason=- 1..1 raw=# noqa: E501a",
                  "ruff line 2:4 [] reason=- 2..2 raw=# noqa: 501",
                  "ruff line 3:4 [] reason=- 3..3 raw=# noqa: E\xC3\x8B"
                  "1"}},
        RuffCase{"HyphenAfterNoqa",
                 "# noqa-foo\n",
                 {"ruff line 1:1 [] reason=- 1..1 raw=# noqa-foo"}},
        RuffCase{"NotNoqa", "a  # noqa_x\nb  # noqaz\nc  # no qa\n", {}},
        RuffCase{"FileForm",
                 "import os\n  # ruff: noqa\n",
                 {"ruff file 2:3 [] reason=- 1.. raw=# ruff: noqa"}},
        RuffCase{"FileFormsAfterCodeAreNoDirective",
                 "import os  # ruff: noqa\nx = 1  # flake8: noqa: F401\n"
                 "y = f()  # type: ignore  # flake8: noqa\n",
                 {}},
        RuffCase{"LineFormAfterATrailingFileForm",
                 "import os  # ruff: noqa # noqa: F401\n",
                 {"ruff line 1:25 [F401] reason=- 1..1 raw=# noqa: F401"}},
        RuffCase{"FileFormAfterPlainTextOnItsOwnLine",
                 "# see # flake8: noqa\n",
                 {"ruff file 1:7 [] reason=- 1.. raw=# flake8: noqa"}},
        RuffCase{"FileFormWithCodes",
                 "\n# RUFF: NOQA: F401\n",
                 {"ruff file 2:1 [F401] reason=- 1.. raw=# RUFF: NOQA: F401"}},
        RuffCase{
            "OtherRuffComments", "# ruff: isort: skip\n# ruff: x noqa\n", {}},
        RuffCase{"Flake8FileForm",
                 "# flake8: noqa\n#FLAKE8:NoQA: E501,W291 # generated\n",
                 {"ruff file 1:1 [] reason=- 1.. raw=# flake8: noqa",
                  "ruff file 2:1 [E501,W291] reason=\"generated\" 1.. "
                  "raw=#FLAKE8:NoQA: E501,W291 # generated"}},
        RuffCase{"Flake8OtherComments",
                 "# flake8: max-line-length = 99\n# flake8 : noqa\n"
                 "# flake8: x noqa\n# flake8: noqa_x\n",
                 {}},
        RuffCase{"AfterAnotherTool",
                 "x = 1  # type: ignore  # noqa: E501\n",
                 {"ruff line 1:24 [E501] reason=- 1..1 raw=# noqa: E501"}},
        RuffCase{"LaterToolIsNoReason",
                 "x = 1  # noqa # type: ignore\n",
                 {"ruff line 1:8 [] reason=- 1..1 raw=# noqa"}},
        RuffCase{"AfterPlainText",
                 "# see docs # noqa\n",
                 {"ruff line 1:12 [] reason=- 1..1 raw=# noqa"}},
        RuffCase{"ReasonAfterCodes",
                 "# noqa: E501 # long  URL\n",
                 {"ruff line 1:1 [E501] reason=\"long URL\" 1..1 raw=# noqa: "
                  "E501 # long  URL"}},
        RuffCase{"ReasonKeepsLaterHashes",
                 "# noqa: E501 # first # second\n",
                 {"ruff line 1:1 [E501] reason=\"first # second\" 1..1 raw=# "
                  "noqa: E501 # first # second"}},
        RuffCase{"ReasonOnlyRightAfterLastCode",
                 "# noqa: E501, foo # why\n",
                 {"ruff line 1:1 [E501] reason=- 1..1 raw=# noqa: E501, foo # "
                  "why"}},
        RuffCase{"ReasonWithoutCodes",
                 "a  # noqa # see ticket\nb  # noqa:#why\nc  # noqa # \n",
                 {"ruff line 1:4 [] reason=\"see ticket\" 1..1 raw=# noqa # "
                  "see ticket",
                  "ruff line 2:4 [] reason=\"why\" 2..2 raw=# noqa:#why",
                  "ruff line 3:4 [] reason=- 3..3 raw=# noqa #"}},
        RuffCase{"OnePerComment",
                 "x  # noqa: A1 # noqa: B2\n",
                 {"ruff line 1:4 [A1] reason=- 1..1 raw=# noqa: A1"}},
        RuffCase{
            "InsideAString", "s = '# noqa'\nt = \"\"\"\n# noqa\n\"\"\"\n", {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RuffScanner, FillsTheWholeSuppression) {
  const std::string text = "import os\nx = 1  # type: ignore  # noqa: E501\n";
  const SourceFile file = scan::make_source_file("src/app.py", text);
  model::Suppression expected;
  expected.tool = tools::tool_id("ruff");
  expected.scope = model::Scope::line;
  expected.rules = {"E501"};
  expected.path = "src/app.py";
  expected.line = 2;
  expected.end_line = 2;
  expected.column = 24;
  expected.raw = "# noqa: E501";
  expected.suppressed = {2, 2};
  EXPECT_EQ(RuffScanner{}.scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

TEST(RuffScanner, AppliesToPythonOnly) {
  for (const char* path : {"a.py", "pyproject.toml", "run.sh", "a.yaml"}) {
    SCOPED_TRACE(path);
    const model::Language language = scan::language_of(path);
    EXPECT_EQ(applies(tools::tool_id("ruff"), language),
              language == model::Language::python);
  }
}

}  // namespace
}  // namespace hushtally::tools
