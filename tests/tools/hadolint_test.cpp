#include "tools/hadolint.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

struct PragmaCase {
  const char* name;
  const char* text;  // after the `#`
  std::optional<HadolintPragma> expected;
  friend void PrintTo(const PragmaCase& c, std::ostream* os) { *os << c.name; }
};

class ParseHadolint : public ::testing::TestWithParam<PragmaCase> {};

TEST_P(ParseHadolint, ReadsTheWholeComment) {
  EXPECT_EQ(parse_hadolint(GetParam().text), GetParam().expected);
  EXPECT_EQ(is_hadolint_directive(GetParam().text),
            GetParam().expected.has_value());
}

using S = HadolintScope;

// hadolint's own tests (PragmaSpec.hs) give the first four.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHadolint,
    ::testing::Values(
        PragmaCase{"SpacesAfterCommas", " hadolint ignore=DL3023, DL3021",
                   HadolintPragma{S::next, {"DL3023", "DL3021"}, {}}},
        PragmaCase{"GlobalWithSpacesAroundEquals",
                   " hadolint global ignore = DL3023 , DL3021",
                   HadolintPragma{S::global, {"DL3023", "DL3021"}, {}}},
        PragmaCase{"ReasonAfterHash", " hadolint ignore=DL3002 # foobar",
                   HadolintPragma{S::next, {"DL3002"}, "foobar"}},
        PragmaCase{"ShellIsNoIgnore", " hadolint shell=powershell # foobar",
                   std::nullopt},
        PragmaCase{"Stage", "hadolint stage ignore=SC2086",
                   HadolintPragma{S::stage, {"SC2086"}, {}}},
        PragmaCase{"InvalidRuleName", " hadolint ignore=DL3008,crazy",
                   std::nullopt},
        PragmaCase{"LowerCaseRule", " hadolint ignore=dl3008", std::nullopt},
        PragmaCase{"TrailingWords", " hadolint ignore=DL3008 because",
                   std::nullopt},
        PragmaCase{"NoSpaceAfterHadolint", " hadolintignore=DL3008",
                   std::nullopt},
        PragmaCase{"NoRule", " hadolint ignore=", std::nullopt},
        PragmaCase{"EmptyRuleInList", " hadolint ignore=DL1,,DL2",
                   std::nullopt},
        PragmaCase{"CaseSensitive", " Hadolint ignore=DL3008", std::nullopt},
        PragmaCase{"Prose", " see the hadolint ignore=DL3008 docs",
                   std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

class HadolintFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(HadolintFiles, CoverWhatHadolintIgnores) {
  EXPECT_EQ(found_in("hadolint", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HadolintFiles,
    ::testing::Values(
        FileCase{"NextInstructionWithItsContinuations",
                 "Dockerfile",
                 "FROM debian\n# hadolint ignore=DL3008,DL3015 # pinned\n"
                 "RUN apt-get update \\\n  && apt-get install -y curl\n"
                 "RUN true\n",
                 {"2:1 next-line 3..4 [DL3008,DL3015] pinned"}},
        FileCase{"HeredocBodyBelongsToTheInstruction",
                 "Dockerfile",
                 "# hadolint ignore=SC2086\nRUN <<EOF\necho $x\nEOF\n",
                 {"1:1 next-line 2..4 [SC2086]"}},
        FileCase{"OnlyTheVeryNextLine",
                 "Dockerfile",
                 "# hadolint ignore=DL3008\n\nRUN apt-get install x\n",
                 {"1:1 next-line 2..2 [DL3008]"}},
        FileCase{"Global",
                 "x.dockerfile",
                 "FROM a\nRUN b\n  # hadolint global ignore=DL3003\n",
                 {"3:3 file 1.. [DL3003]"}},
        FileCase{"StageUpToTheNextFrom",
                 "Dockerfile.build",
                 "FROM a AS one\n# hadolint stage ignore=DL3006\nFROM b AS "
                 "two\nRUN x\nFROM c\nRUN y\n",
                 {"2:1 block 2..4 [DL3006]"}},
        FileCase{"LastStageRunsToTheEnd",
                 "Dockerfile",
                 "# hadolint stage ignore=DL3006\nFROM b\nRUN x\n",
                 {"1:1 block 1.. [DL3006]"}},
        FileCase{"NotInAnArgumentOrAHeredoc",
                 "Dockerfile",
                 "RUN echo x # hadolint ignore=DL3008\nRUN <<EOF\n"
                 "# hadolint ignore=DL3008\nEOF\n",
                 {}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
