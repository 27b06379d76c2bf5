#include "tools/sqlfluff.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

struct NoqaCase {
  const char* name;
  const char* comment;
  std::optional<SqlfluffDirective> expected;
  friend void PrintTo(const NoqaCase& c, std::ostream* os) { *os << c.name; }
};

class ParseSqlfluff : public ::testing::TestWithParam<NoqaCase> {};

TEST_P(ParseSqlfluff, ReadsTheLastPiece) {
  EXPECT_EQ(parse_sqlfluff(GetParam().comment), GetParam().expected);
}

using K = SqlfluffKind;

// SQLFluff's own tests (noqa_test.py) give most of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSqlfluff,
    ::testing::Values(
        NoqaCase{"Bare", "-- noqa", SqlfluffDirective{K::line, {}, {}}},
        NoqaCase{"ColonAlone", "--noqa:", SqlfluffDirective{K::line, {}, {}}},
        NoqaCase{"Rules", "-- noqa:LT01,LT02",
                 SqlfluffDirective{K::line, {"LT01", "LT02"}, {}}},
        NoqaCase{"Glob", "-- noqa:L04*",
                 SqlfluffDirective{K::line, {"L04*"}, {}}},
        NoqaCase{"AfterText",
                 "-- Inline comment before inline ignore -- noqa:LT01,LT02",
                 SqlfluffDirective{K::line,
                                   {"LT01", "LT02"},
                                   "Inline comment before inline ignore"}},
        NoqaCase{"Enable", "-- noqa: enable=LT01",
                 SqlfluffDirective{K::enable, {"LT01"}, {}}},
        NoqaCase{"DisableAll", "/* noqa: disable=all */",
                 SqlfluffDirective{K::disable, {}, {}}},
        NoqaCase{"ReasonInABlock", "/* wide -- on purpose -- noqa: AM04 */",
                 SqlfluffDirective{K::line, {"AM04"}, "wide on purpose"}},
        NoqaCase{"MysqlHash", "# noqa: LT01",
                 SqlfluffDirective{K::line, {"LT01"}, {}}},
        NoqaCase{"QuestionMark", "-- noqa?", std::nullopt},
        NoqaCase{"DisableWithoutRules", "-- noqa: disable", std::nullopt},
        NoqaCase{"UnknownAction", "-- noqa: skip=LT01", std::nullopt},
        NoqaCase{"ReasonAfterIsTheLastPiece", "-- noqa: LT01 -- a reason",
                 std::nullopt},
        NoqaCase{"ThreeDashes", "--- noqa", std::nullopt},
        NoqaCase{"UpperCase", "-- NOQA", std::nullopt},
        NoqaCase{"NotFirst", "-- see noqa", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

class SqlfluffFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(SqlfluffFiles, CoverWhatSqlfluffIgnores) {
  EXPECT_EQ(found_in("sqlfluff", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlfluffFiles,
    ::testing::Values(
        FileCase{"LineAndRegion",
                 "q.sql",
                 "SELECT a -- noqa: LT01\n-- noqa: disable=CP02\nselect 1;\n"
                 "/* noqa: enable=CP02 */\n",
                 {"1:10 line 1..1 [LT01]", "2:1 block 2..4 [CP02]"}},
        FileCase{"AllNeedsAllToEnd",
                 "q.sql",
                 "-- noqa: disable=all\n-- noqa: enable=LT01\n",
                 {"1:1 block 1.. []"}},
        FileCase{"NotInStringsOrDollarQuotes",
                 "q.sql",
                 "SELECT '-- noqa', $$ -- noqa $$;\n",
                 {}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
