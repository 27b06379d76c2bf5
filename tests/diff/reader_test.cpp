#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "diff/git.h"
#include "support/diff_print.h"

namespace hushtally::diff {
namespace {

using namespace std::string_literals;

const std::string k_old = "1111111111222222222233333333334444444444";
const std::string k_new = "aaaaaaaaaabbbbbbbbbbccccccccccdddddddddd";
const std::string k_zero(40, '0');

std::string header(const std::string& old_id, const std::string& status) {
  return ":100644 100644 " + old_id + " " + k_new + " " + status;
}

std::string describe(const ChangedFile& f) {
  std::string text = f.path;
  if (f.old_path) text += " <- " + *f.old_path;
  text += f.old_blob ? " @" + *f.old_blob : " (new)";
  return text;
}

struct ChangeListCase {
  const char* name;
  std::string output;
  std::vector<std::string> files;  // described
  std::vector<std::string> invalid_paths;
  std::string error;  // empty: success expected
  friend void PrintTo(const ChangeListCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class ChangeListReading : public ::testing::TestWithParam<ChangeListCase> {};

TEST_P(ChangeListReading, ReadsRecordsOrFailsWithTheDetail) {
  const ChangeListCase& c = GetParam();
  const auto result = read_change_list(c.output);
  if (!c.error.empty()) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  std::vector<std::string> files;
  for (const ChangedFile& f : result.value().files)
    files.push_back(describe(f));
  EXPECT_EQ(files, c.files);
  EXPECT_EQ(result.value().invalid_paths, c.invalid_paths);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChangeListReading,
    ::testing::Values(
        ChangeListCase{"Empty", "", {}, {}, ""},
        ChangeListCase{"Modified",
                       header(k_old, "M") + "\0src/app.py\0"s,
                       {"src/app.py @" + k_old},
                       {},
                       ""},
        ChangeListCase{"AddedHasNoOldBlob",
                       header(k_zero, "A") + "\0new.py\0"s,
                       {"new.py (new)"},
                       {},
                       ""},
        ChangeListCase{"RenameAndCopyTakeTwoPaths",
                       header(k_old, "R100") + "\0a.py\0b.py\0"s +
                           header(k_old, "C") + "\0b.py\0c.py\0"s +
                           header(k_old, "D") + "\0gone.py\0"s,
                       {"b.py <- a.py @" + k_old, "c.py <- b.py @" + k_old,
                        "gone.py @" + k_old},
                       {},
                       ""},
        ChangeListCase{"EmptyFieldsSkippedAndLastFieldUnterminated",
                       "\0\0"s + header(k_old, "T") + "\0\0x.py\0\0"s +
                           header(k_old, "U") + "\0y.py"s,
                       {"x.py @" + k_old, "y.py @" + k_old},
                       {},
                       ""},
        ChangeListCase{"LongUpperCaseIdAndTabs",
                       ":100644 100644\t" + std::string(64, 'F') + "  " +
                           k_new + "\tM\0a.py\0"s,
                       {"a.py @" + std::string(64, 'F')},
                       {},
                       ""},
        ChangeListCase{"InvalidUtf8PathsGoToTheSecondList",
                       header(k_old, "M") + "\0bad\xFF.py\0"s +
                           header(k_old, "R090") + "\0old\xFE.py\0ok.py\0"s +
                           header(k_old, "M") + "\0fine.py\0"s,
                       {"fine.py @" + k_old},
                       {"bad\xEF\xBF\xBD.py", "old\xEF\xBF\xBD.py"},
                       ""},
        ChangeListCase{"UnknownStatus",
                       header(k_old, "X") + "\0a.py\0"s,
                       {},
                       {},
                       "unknown status \"X\""},
        ChangeListCase{"ScoreMustBeDigits",
                       header(k_old, "R9x") + "\0a\0b\0"s,
                       {},
                       {},
                       "unknown status \"R9x\""},
        ChangeListCase{"TwoLetters",
                       header(k_old, "MM") + "\0a.py\0"s,
                       {},
                       {},
                       "unknown status \"MM\""},
        ChangeListCase{"NonAsciiStatus",
                       header(k_old, "\xC3\x89") + "\0a.py\0"s,
                       {},
                       {},
                       "unknown status \"\xC3\x89\""},
        ChangeListCase{
            "ShortObjectId",
            header(std::string(39, '1'), "M") + "\0a.py\0"s,
            {},
            {},
            "unreadable record \"" + header(std::string(39, '1'), "M") + "\""},
        ChangeListCase{
            "LongObjectId",
            header(std::string(65, '1'), "M") + "\0a.py\0"s,
            {},
            {},
            "unreadable record \"" + header(std::string(65, '1'), "M") + "\""},
        ChangeListCase{"NonHexObjectId",
                       header(std::string(39, '1') + "g", "M") + "\0a\0"s,
                       {},
                       {},
                       "unreadable record \"" +
                           header(std::string(39, '1') + "g", "M") + "\""},
        ChangeListCase{"NoColon",
                       "100644 100644 " + k_old + " " + k_new + " M\0a.py\0"s,
                       {},
                       {},
                       "unreadable record \"100644 100644 " + k_old + " " +
                           k_new + " M\""},
        ChangeListCase{
            "FourParts",
            ":100644 " + k_old + " " + k_new + " M\0a.py\0"s,
            {},
            {},
            "unreadable record \":100644 " + k_old + " " + k_new + " M\""},
        ChangeListCase{"SixPartsQuotedWithEscapes",
                       header(k_old, "M\tX\xFF") + "\0a.py\0"s,
                       {},
                       {},
                       "unreadable record \":100644 100644 " + k_old + " " +
                           k_new + " M\\tX\xEF\xBF\xBD\""},
        ChangeListCase{"HeaderAtTheEnd",
                       header(k_old, "M") + "\0a.py\0"s + header(k_old, "M"),
                       {},
                       {},
                       "record \"" + header(k_old, "M") + "\" names no path"},
        ChangeListCase{
            "RenameMissingItsSecondPath",
            header(k_old, "R100") + "\0a.py\0"s,
            {},
            {},
            "record \"" + header(k_old, "R100") + "\" names no path"}),
    [](const auto& test) { return std::string(test.param.name); });

LineRange lines(std::uint32_t start, std::uint32_t end) {
  return LineRange{start, end};
}

struct HunkCase {
  const char* name;
  std::string output;
  std::vector<Hunk> hunks;
  std::string error;  // the whole offending line; empty: success expected
  friend void PrintTo(const HunkCase& c, std::ostream* os) { *os << c.name; }
};

class HunkHeaderReading : public ::testing::TestWithParam<HunkCase> {};

TEST_P(HunkHeaderReading, ReadsHeadersOrFailsWithTheLine) {
  const HunkCase& c = GetParam();
  const auto result = read_hunk_headers(c.output);
  if (!c.error.empty()) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "unreadable hunk header " + c.error);
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), c.hunks);
}

const std::string k_patch =
    "diff --git a/a.py b/a.py\n"
    "index 1111111..2222222 100644\n"
    "--- a/a.py\n"
    "+++ b/a.py\n"
    "@@ -3 +3 @@ def f():\n"
    "-@@ -9 +9 @@ removed line that looks like a header\n"
    "+@@ -9 +9 @@ added line that looks like a header\n"
    "@@ -10,0 +11,2 @@\r\n"
    "+x\n"
    "+y\n"
    "\\ No newline at end of file\n"
    "diff --git a/b.py b/b.py\n"
    "Binary files a/b.py and b/b.py differ\n"
    "@@ -5,2 +4,0 @@";

INSTANTIATE_TEST_SUITE_P(
    Headers, HunkHeaderReading,
    ::testing::Values(
        HunkCase{"NoOutput", "", {}, ""},
        HunkCase{
            "WholePatch",
            k_patch,
            {Hunk{lines(3, 3), lines(3, 3)}, Hunk{std::nullopt, lines(11, 12)},
             Hunk{lines(5, 6), std::nullopt}},
            ""},
        HunkCase{"FunctionContextWithAMarker",
                 "@@ -7,2 +7,3 @@ def f(a, -b):\n",
                 {Hunk{lines(7, 8), lines(7, 9)}},
                 ""},
        HunkCase{"PlusPrefixedNumbers",
                 "@@ -+2,+1 ++4,+0 @@\n",
                 {Hunk{lines(2, 2), std::nullopt}},
                 ""},
        HunkCase{"LargestEndFits",
                 "@@ -1,4294967295 +1 @@\n",
                 {Hunk{lines(1, 4294967295u), lines(1, 1)}},
                 ""},
        HunkCase{"NotHeaders", "@@\n@@@ -1 +1 @@@\n@@-1 +1 @@\n", {}, ""},
        HunkCase{
            "BothSidesEmpty", "@@ -0,0 +0,0 @@\n", {}, "\"@@ -0,0 +0,0 @@\""},
        HunkCase{"EndOverflows",
                 "@@ -2,4294967295 +1 @@\n",
                 {},
                 "\"@@ -2,4294967295 +1 @@\""},
        HunkCase{"StartTooLarge",
                 "@@ -4294967296 +1 @@\n",
                 {},
                 "\"@@ -4294967296 +1 @@\""},
        HunkCase{"Letters", "@@ -a +1 @@\n", {}, "\"@@ -a +1 @@\""},
        HunkCase{"EmptyCount", "@@ -1, +1 @@\n", {}, "\"@@ -1, +1 @@\""},
        HunkCase{"LonePlus", "@@ -+ +1 @@\n", {}, "\"@@ -+ +1 @@\""},
        HunkCase{"NegativeNumber", "@@ --1 +1 @@\n", {}, "\"@@ --1 +1 @@\""},
        HunkCase{"NoOldSide", "@@ +1 @@\n", {}, "\"@@ +1 @@\""},
        HunkCase{"NoNewSide", "@@ -1 @@\n", {}, "\"@@ -1 @@\""},
        HunkCase{"CarriageReturnDropped",
                 "@@ -1 +1,x @@\r\n",
                 {},
                 "\"@@ -1 +1,x @@\""},
        HunkCase{"FailsAfterGoodHeaders",
                 "@@ -1 +1 @@\n+a\n@@ -3 +b @@\n",
                 {},
                 "\"@@ -3 +b @@\""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::diff
