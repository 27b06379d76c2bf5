#include "diff/reader.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/diff_print.h"
#include "util/text.h"

namespace hushtally::diff {
namespace {

using namespace std::string_literals;

// Both ids are 40 hexadecimal digits and differ from the first one on, so the four-character
// prefix printed by describe() tells the old side (1111) from the new one (aaaa).
const std::string k_old = "1111111111222222222233333333334444444444";
const std::string k_new = "aaaaaaaaaabbbbbbbbbbccccccccccdddddddddd";
// Stands for a side without a blob id: as the old id it is expected to read as "(new)", as the new
// id as "-> work tree".
const std::string k_zero(40, '0');

// Joins a record's fields up to the status and leaves out the closing NUL, so callers can append
// the paths themselves and also quote the same text in an expected error. Nothing is checked here,
// which lets the error cases pass in ids of 39 or 65 digits and statuses such as "R9x".
std::string header(const std::string& old_id, const std::string& status,
                   const std::string& new_mode = "100644",
                   const std::string& new_id = k_new) {
  // The old mode is fixed, so a change of file type shows only through new_mode.
  return ":100644 " + new_mode + " " + old_id + " " + new_id + " " + status;
}

// A record as one line: path, old path, old blob, new side.
std::string describe(const ChangedFile& f) {
  std::string text = f.path;
  if (f.old_path) text += " <- " + *f.old_path;
  text += f.old_blob ? " @" + f.old_blob->substr(0, 4) : " (new)";
  // A regular file adds no marker, which keeps the common expectation short: "src/app.py @1111 ->
  // aaaa".
  switch (f.new_entry) {
    case NewEntry::none:
      text += " (gone)";
      break;
    case NewEntry::other:
      text += " (not a file)";
      break;
    case NewEntry::regular_file:
      break;
  }
  // An absent new blob prints as the work tree even when the file is gone, so a deletion reads
  // "gone.py @1111 (gone) -> work tree".
  text += f.new_blob ? " -> " + f.new_blob->substr(0, 4) : " -> work tree";
  return text;
}

// A non-empty error ends the test once the message is compared, so files and invalid_paths stay
// empty in the cases that expect a failure.
struct ChangeListCase {
  const char* name;
  std::string output;
  std::vector<std::string> files;  // described
  // Bytes that are not UTF-8 are expected as U+FFFD, so "bad\xFF.py" is listed as
  // "bad\xEF\xBF\xBD.py". For a rename the offending path is the one listed, here the old name.
  std::vector<std::string> invalid_paths;
  std::string error;  // empty: success expected
  // GoogleTest finds this by argument lookup when it prints the parameter; without it a failure
  // would dump the bytes of the struct.
  friend void PrintTo(const ChangeListCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class ChangeListReading : public ::testing::TestWithParam<ChangeListCase> {};

TEST_P(ChangeListReading, ReadsRecordsOrFailsWithTheDetail) {
  const ChangeListCase& c = GetParam();
  const auto result = read_change(c.output);
  if (!c.error.empty()) {
    // ASSERT rather than EXPECT, so that error() is not asked of a result that holds a value.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  std::vector<std::string> files;
  // The descriptions keep the order of the result, so the comparison below also pins the order of
  // the records.
  for (const ChangedFile& f : result.value().files) {
    files.push_back(describe(f));
  }
  EXPECT_EQ(files, c.files);
  EXPECT_EQ(result.value().invalid_paths, c.invalid_paths);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChangeListReading,
    ::testing::Values(
        ChangeListCase{"Empty", "", {}, {}, ""},
        ChangeListCase{"Modified",
                       header(k_old, "M") + "\0src/app.py\0"s,
                       {"src/app.py @1111 -> aaaa"},
                       {},
                       ""},
        ChangeListCase{"AddedInTheWorkTree",
                       header(k_zero, "A", "100644", k_zero) + "\0new.py\0"s,
                       {"new.py (new) -> work tree"},
                       {},
                       ""},
        ChangeListCase{
            "RenameAndCopyTakeTwoPaths",
            header(k_old, "R100") + "\0a.py\0b.py\0"s + header(k_old, "C") +
                "\0b.py\0c.py\0"s + header(k_old, "D", "000000", k_zero) +
                "\0gone.py\0"s,
            {"b.py <- a.py @1111 -> aaaa", "c.py <- b.py @1111 -> aaaa",
             "gone.py @1111 (gone) -> work tree"},
            {},
            ""},
        ChangeListCase{
            "LinksAndSubmodulesAreNotFiles",
            header(k_old, "T", "120000") + "\0link\0"s +
                header(k_old, "M", "160000") + "\0sub\0"s +
                header(k_old, "M", "100755") + "\0run.sh\0"s,
            {"link @1111 (not a file) -> aaaa",
             "sub @1111 (not a file) -> aaaa", "run.sh @1111 -> aaaa"},
            {},
            ""},
        ChangeListCase{"EmptyFieldsSkippedAndLastFieldUnterminated",
                       "\0\0"s + header(k_old, "T") + "\0\0x.py\0\0"s +
                           header(k_old, "U") + "\0y.py"s,
                       {"x.py @1111 -> aaaa", "y.py @1111 -> aaaa"},
                       {},
                       ""},
        ChangeListCase{"LongUpperCaseIdAndTabs",
                       ":100644 100644\t" + std::string(64, 'F') + "  " +
                           k_new + "\tM\0a.py\0"s,
                       {"a.py @FFFF -> aaaa"},
                       {},
                       ""},
        ChangeListCase{"InvalidUtf8PathsGoToTheSecondList",
                       header(k_old, "M") + "\0bad\xFF.py\0"s +
                           header(k_old, "R090") + "\0old\xFE.py\0ok.py\0"s +
                           header(k_old, "M") + "\0fine.py\0"s,
                       {"fine.py @1111 -> aaaa"},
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
        ChangeListCase{"NewIdNotAnObjectId",
                       header(k_old, "M", "100644", "abc") + "\0a.py\0"s,
                       {},
                       {},
                       "unreadable record \"" +
                           header(k_old, "M", "100644", "abc") + "\""},
        ChangeListCase{"NoColon",
                       "100644 100644 " + k_old + " " + k_new + " M\0a.py\0"s,
                       {},
                       {},
                       "unreadable record \"100644 100644 " + k_old + " " +
                           k_new + " M\""},
        ChangeListCase{"AShortFieldThatCouldStartAPatch",
                       "diff\0"s,
                       {},
                       {},
                       "unreadable record \"diff\""},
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
            "record \"" + header(k_old, "R100") + "\" names no path"},
        // The same records followed by the patch: its text is no path.
        ChangeListCase{"PathlessRecordBeforeThePatch",
                       header(k_old, "M") + "\0\0diff --git a/a.py b/a.py\n"
                                            "@@ -1 +1 @@\n-a\n+b\n"s,
                       {},
                       {},
                       "record \"" + header(k_old, "M") + "\" names no path"},
        ChangeListCase{
            "RenameMissingItsSecondPathBeforeThePatch",
            header(k_old, "R100") + "\0a.py\0\0diff --git a/a.py b/b.py\n"
                                    "similarity index 100%\n"s,
            {},
            {},
            "record \"" + header(k_old, "R100") + "\" names no path"},
        // A NUL inside the patch (a file shown with --text) ends no path.
        ChangeListCase{"PathlessRecordBeforeAPatchHoldingANul",
                       header(k_old, "M") + "\0diff --git a/a.py b/a.py\n"
                                            "@@ -1 +1 @@\n-a\0b\n+b\n\0"s,
                       {},
                       {},
                       "record \"" + header(k_old, "M") + "\" names no path"},
        ChangeListCase{"PathlessRecordBeforeACutSectionLine",
                       header(k_old, "M") + "\0diff --git a/a.py b/a.py"s,
                       {},
                       {},
                       "record \"" + header(k_old, "M") + "\" names no path"},
        // A name may begin so; ended by its NUL, it is one.
        ChangeListCase{"PathThatBeginsAsASectionDoes",
                       header(k_old, "M") + "\0diff --git a.py\0"s,
                       {"diff --git a.py @1111 -> aaaa"},
                       {},
                       ""}),
    [](const auto& test) { return std::string(test.param.name); });

LineRange lines(std::uint32_t start, std::uint32_t end) {
  return LineRange{start, end};
}

struct HunkCase {
  const char* name;
  std::string line;
  std::optional<Hunk> hunk;  // nothing: the line is refused
  friend void PrintTo(const HunkCase& c, std::ostream* os) { *os << c.name; }
};

class HunkHeaderReading : public ::testing::TestWithParam<HunkCase> {};

TEST_P(HunkHeaderReading, ReadsTheHeaderOrFailsWithTheLine) {
  const HunkCase& c = GetParam();
  const auto result = read_hunk_header(c.line);
  // An absent hunk doubles as the expectation of failure, so the cases need no separate error
  // field.
  if (!c.hunk) {
    ASSERT_FALSE(result.ok());
    // The quoting comes from the same helper on the expected side, so this does not pin how a line
    // is escaped; the literal message for "@@ -a +1 @@" in PatchErrors fixes the plain form.
    EXPECT_EQ(result.error(),
              "unreadable hunk header " + util::quote_literal(c.line));
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), *c.hunk);
}

// A missing count means 1, and a range ends at start + count - 1: "-5,2" covers 5 to 6. A count of
// 0 leaves that side empty, but a header with both sides empty is refused. The limit is 32 bits:
// 1,4294967295 ends at 4294967295 and fits, whereas 2,4294967295 would end at 4294967296 and is
// refused. One plus sign before a number is accepted, so "++4,+0" is a new side starting at 4 with
// no lines.
INSTANTIATE_TEST_SUITE_P(
    Headers, HunkHeaderReading,
    ::testing::Values(
        HunkCase{"OneLineEachSide", "@@ -3 +3 @@",
                 Hunk{lines(3, 3), lines(3, 3)}},
        HunkCase{"Added", "@@ -10,0 +11,2 @@",
                 Hunk{std::nullopt, lines(11, 12)}},
        HunkCase{"Removed", "@@ -5,2 +4,0 @@", Hunk{lines(5, 6), std::nullopt}},
        HunkCase{"FunctionContextWithAMarker", "@@ -7,2 +7,3 @@ def f(a, -b):",
                 Hunk{lines(7, 8), lines(7, 9)}},
        HunkCase{"PlusPrefixedNumbers", "@@ -+2,+1 ++4,+0 @@",
                 Hunk{lines(2, 2), std::nullopt}},
        HunkCase{"LargestEndFits", "@@ -1,4294967295 +1 @@",
                 Hunk{lines(1, 4294967295u), lines(1, 1)}},
        HunkCase{"BothSidesEmpty", "@@ -0,0 +0,0 @@", std::nullopt},
        HunkCase{"EndOverflows", "@@ -2,4294967295 +1 @@", std::nullopt},
        HunkCase{"StartTooLarge", "@@ -4294967296 +1 @@", std::nullopt},
        HunkCase{"Letters", "@@ -a +1 @@", std::nullopt},
        HunkCase{"EmptyCount", "@@ -1, +1 @@", std::nullopt},
        HunkCase{"LonePlus", "@@ -+ +1 @@", std::nullopt},
        HunkCase{"NegativeNumber", "@@ --1 +1 @@", std::nullopt},
        HunkCase{"NoOldSide", "@@ +1 @@", std::nullopt},
        HunkCase{"NoNewSide", "@@ -1 @@", std::nullopt},
        HunkCase{"NoSpace", "@@-1 +1 @@", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Quotes are added only when some character needs an escape, and they enclose the prefix as well.
// A space needs none. Bytes without a short escape become three octal digits: \xC3 is 195, or 3*64
// + 0*8 + 3, hence \303, and \x01 keeps its leading zeros as \001.
TEST(QuotedName, AsGitWritesItWithQuotePathOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"src/app.py", "a/src/app.py"},
      {"sp ace.py", "a/sp ace.py"},
      {"back\\slash.py", "\"a/back\\\\slash.py\""},
      {"quo\"te.py", "\"a/quo\\\"te.py\""},
      {"t\xC3\xA9st.py", "\"a/t\\303\\251st.py\""},
      {"tab\tnew\nline\x7F\x01.py", "\"a/tab\\tnew\\nline\\177\\001.py\""},
      {"\a\b\v\f\r", "\"a/\\a\\b\\v\\f\\r\""},
  };
  for (const auto& [name, quoted] : cases) {
    // Names the input of the current row in a failure, since the loop runs the rows within one
    // test.
    SCOPED_TRACE(name);
    EXPECT_EQ(quoted_name("a/", name), quoted);
  }
}

// The records of the patch below, in git's order.
const std::string k_records =
    header(k_old, "M") + "\0a.py\0"s + header(k_old, "R090") +
    "\0old.py\0new.py\0"s + header(k_old, "M") + "\0sp ace.py\0"s +
    header(k_old, "M") + "\0back\\slash.py\0"s + header(k_old, "M") +
    "\0mode.sh\0"s + header(k_old, "D", "000000", k_zero) + "\0gone.py\0"s +
    header(k_old, "M") + "\0bad\xFF.py\0"s;

const std::string k_sections =
    "diff --git a/a.py b/a.py\n"
    "index 1111111..aaaaaaa 100644\n"
    "--- a/a.py\n"
    "+++ b/a.py\n"
    "@@ -3 +3 @@ def f():\n"
    "-@@ -9 +9 @@ removed line that looks like a header\n"
    "+diff --git a/gone.py b/gone.py\n"
    "@@ -10,0 +11,2 @@\r\n"
    "+x\n"
    "+y\n"
    "\\ No newline at end of file\n"
    "diff --git a/old.py b/new.py\n"
    "similarity index 90%\n"
    "rename from old.py\n"
    "rename to new.py\n"
    "index 1111111..aaaaaaa 100644\n"
    "--- a/old.py\n"
    "+++ b/new.py\n"
    "@@ -1,2 +1 @@\n"
    "-a\n"
    "\\ No newline at end of file\n"
    "-b\r\n"
    "+c\n"
    "diff --git a/sp ace.py b/sp ace.py\n"
    "--- a/sp ace.py\t\n"
    "+++ b/sp ace.py\t\n"
    "@@ -0,0 +1 @@\n"
    "+\n"
    "diff --git \"a/back\\\\slash.py\" \"b/back\\\\slash.py\"\n"
    "--- \"a/back\\\\slash.py\"\n"
    "+++ \"b/back\\\\slash.py\"\n"
    "@@ -1 +1 @@\n"
    "-\0\n"s
    "+\0 # noqa\n"s
    "diff --git a/mode.sh b/mode.sh\n"
    "old mode 100644\n"
    "new mode 100755\n"
    "diff --git a/gone.py b/gone.py\n"
    "deleted file mode 100644\n"
    "index 1111111..0000000\n"
    "--- a/gone.py\n"
    "+++ /dev/null\n"
    "@@ -1,2 +0,0 @@\n"
    "-x\n"
    "-y\n"
    "diff --git \"a/bad\\377.py\" \"b/bad\\377.py\"\n"
    "@@ -1 +1 @@\n"
    "-x\n"
    "+y";

// Keying by path drops the order of the files, and a path listed twice would keep only the hunks
// of its last record. A file without hunks still gets an entry, which is how mode.sh is seen to be
// present.
std::map<std::string, std::vector<Hunk>> hunks_by_path(const ChangeList& list) {
  std::map<std::string, std::vector<Hunk>> hunks;
  for (const ChangedFile& f : list.files) hunks[f.path] = f.hunks;
  return hunks;
}

TEST(PatchReading, EachSectionGivesItsRecordTheHunks) {
  // k_records already ends with a NUL, so the one added here makes the empty field that separates
  // the records from the patch.
  const auto result = read_change(k_records + "\0"s + k_sections);
  ASSERT_TRUE(result.ok()) << result.error();
  // The last section belongs to the record with the invalid name. It must be read without an
  // error, yet its hunk appears nowhere in the expected map.
  EXPECT_EQ(result.value().invalid_paths,
            std::vector<std::string>{"bad\xEF\xBF\xBD.py"});
  // "@@ -10,0 +11,2 @@" has no old side and adds 11 to 12; "@@ -1,2 +0,0 @@" removes 1 to 2 and
  // has no new side.
  const std::map<std::string, std::vector<Hunk>> expected = {
      {"a.py",
       {Hunk{lines(3, 3), lines(3, 3)}, Hunk{std::nullopt, lines(11, 12)}}},
      {"new.py", {Hunk{lines(1, 2), lines(1, 1)}}},
      {"sp ace.py", {Hunk{std::nullopt, lines(1, 1)}}},
      {"back\\slash.py", {Hunk{lines(1, 1), lines(1, 1)}}},
      {"mode.sh", {}},
      {"gone.py", {Hunk{lines(1, 2), std::nullopt}}},
  };
  EXPECT_EQ(hunks_by_path(result.value()), expected);
}

TEST(PatchReading, PiecesOfAnySizeReadAsTheWhole) {
  const std::string output = k_records + "\0"s + k_sections;
  const auto whole = read_change(output);
  ASSERT_TRUE(whole.ok()) << whole.error();
  // Both bounds are included, so the first and last rounds feed one empty piece. The rounds
  // between split ids, escapes, hunk headers and content lines at each possible byte.
  for (std::size_t cut = 0; cut <= output.size(); ++cut) {
    // A new reader for each cut, so that no state from the previous round can hide a mistake.
    ChangeReader reader;
    reader.feed(std::string_view(output).substr(0, cut));
    reader.feed(std::string_view(output).substr(cut));
    const auto split = reader.finish();
    ASSERT_TRUE(split.ok()) << "cut at " << cut << ": " << split.error();
    // ASSERT stops at the first bad cut instead of repeating the failure for the thousand or so
    // that may follow. Only the hunks are compared, not the ids or the invalid paths.
    ASSERT_EQ(hunks_by_path(split.value()), hunks_by_path(whole.value()))
        << "cut at " << cut;
  }
  // A single cut spreads a field over two pieces at most; one byte at a time spreads it over as
  // many pieces as it has bytes.
  ChangeReader bytewise;
  // The view points at the loop variable, which ends with the iteration, so feed() has to copy
  // whatever it needs later.
  for (const char c : output) bytewise.feed(std::string_view(&c, 1));
  const auto by_byte = bytewise.finish();
  ASSERT_TRUE(by_byte.ok()) << by_byte.error();
  EXPECT_EQ(hunks_by_path(by_byte.value()), hunks_by_path(whole.value()));
}

struct PatchErrorCase {
  const char* name;
  std::string patch;  // after the records of a.py and b.py
  std::string error;
  friend void PrintTo(const PatchErrorCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class PatchErrors : public ::testing::TestWithParam<PatchErrorCase> {};

TEST_P(PatchErrors, FailWithTheDetail) {
  // The second NUL at the end is the empty field before the patch. Both records are plain
  // modifications, so a section for either a.py or b.py finds its file.
  const std::string records =
      header(k_old, "M") + "\0a.py\0"s + header(k_old, "M") + "\0b.py\0\0"s;
  const auto result = read_change(records + GetParam().patch);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), GetParam().error);
}

// A hunk has to match its counts exactly. With "+1,2" one added line is still due when the next
// "diff --git" line comes, so the hunk ends early; with "+1" the hunk is full after "+b", and "+c"
// is unexpected. Text that does not open a section is still taken for a record, so "junk" fails as
// one. Long lines are cut to 120 characters: the x and 119 of the 200 y's.
INSTANTIATE_TEST_SUITE_P(
    Patches, PatchErrors,
    ::testing::Values(
        PatchErrorCase{"SectionOfNoRecord",
                       "diff --git a/c.py b/c.py\n@@ -1 +1 @@\n-a\n+b\n",
                       "patch section \"diff --git a/c.py b/c.py\" names no "
                       "changed file"},
        PatchErrorCase{"UnquotedNameThatGitWouldQuote",
                       "diff --git a/a.py b/a.py\n@@ -1 +1 @@\n-a\n+b\n"
                       "diff --git a/b\xC3\xA9.py b/b\xC3\xA9.py\n",
                       "patch section \"diff --git a/b\xC3\xA9.py "
                       "b/b\xC3\xA9.py\" names no changed file"},
        // One file's hunk taking the next section's lines as its own.
        PatchErrorCase{"HunkShorterThanItsHeader",
                       "diff --git a/a.py b/a.py\n@@ -1 +1,2 @@\n-a\n+b\n"
                       "diff --git a/b.py b/b.py\n@@ -1 +1 @@\n-a\n+b\n",
                       "hunk \"@@ -1 +1,2 @@\" ends early, at \"diff --git "
                       "a/b.py b/b.py\""},
        PatchErrorCase{"HunkLongerThanItsHeader",
                       "diff --git a/a.py b/a.py\n@@ -1 +1 @@\n-a\n+b\n+c\n",
                       "unexpected patch line \"+c\""},
        PatchErrorCase{"OutputEndsInsideAHunk",
                       "diff --git a/a.py b/a.py\n@@ -1,2 +1 @@\n-a\n",
                       "the output ends inside hunk \"@@ -1,2 +1 @@\""},
        PatchErrorCase{"BinaryNotice",
                       "diff --git a/a.py b/a.py\nBinary files a/a.py and "
                       "b/a.py differ\n",
                       "unexpected patch line \"Binary files a/a.py and "
                       "b/a.py differ\""},
        PatchErrorCase{"TextBeforeTheFirstSection", "junk\n",
                       "unreadable record \"junk\\n\""},
        PatchErrorCase{"BadHunkHeader",
                       "diff --git a/a.py b/a.py\n@@ -a +1 @@\n",
                       "unreadable hunk header \"@@ -a +1 @@\""},
        PatchErrorCase{
            "LongLinesAreCutInTheMessage",
            "diff --git a/a.py b/a.py\nx" + std::string(200, 'y') + "\n",
            "unexpected patch line \"x" + std::string(119, 'y') + "\""}),
    [](const auto& test) { return std::string(test.param.name); });

struct BlobCase {
  const char* name;
  // How many objects the reader is told to expect; finding fewer or more than this in the output
  // is an error.
  std::size_t requested;
  std::string output;
  // One entry per requested object, in order. Nothing stands for an object that is missing or not
  // a blob, which differs from the empty string of a blob with size 0.
  std::vector<std::optional<std::string>> blobs;
  std::string error;  // empty: success expected
  friend void PrintTo(const BlobCase& c, std::ostream* os) { *os << c.name; }
};

class BlobReading : public ::testing::TestWithParam<BlobCase> {};

TEST_P(BlobReading, ReadsObjectsInOrderInAnyPieces) {
  const BlobCase& c = GetParam();
  // For empty output this still runs once, with two empty pieces.
  for (std::size_t cut = 0; cut <= c.output.size(); ++cut) {
    BlobReader reader(c.requested);
    reader.feed(std::string_view(c.output).substr(0, cut));
    // This piece is fed even when the first one already held the fault, so the reader must keep
    // its first error and report it unchanged from finish().
    reader.feed(std::string_view(c.output).substr(cut));
    const auto result = reader.finish();
    if (!c.error.empty()) {
      ASSERT_FALSE(result.ok()) << "cut at " << cut;
      ASSERT_EQ(result.error(), c.error) << "cut at " << cut;
    } else {
      ASSERT_TRUE(result.ok()) << "cut at " << cut << ": " << result.error();
      ASSERT_EQ(result.value(), c.blobs) << "cut at " << cut;
    }
  }
}

// The size in the header decides where content ends, not the line feeds in it: "blob 7" takes "x =
// 1" and two line feeds, and the third closes the object. "blob 1" followed by "xy" fails because
// y stands where that closing line feed is due. A missing object has only its header line, and a
// tree's 5 bytes are skipped so that the next object is read from the right place.
INSTANTIATE_TEST_SUITE_P(
    Objects, BlobReading,
    ::testing::Values(
        BlobCase{"NoneAskedFor", 0, "", {}, ""},
        BlobCase{"BlobsMissingAndEmpty",
                 4,
                 k_old + " blob 7\nx = 1\n\n\n" + k_new + " missing\n" + k_old +
                     " blob 0\n\n" + k_old + " blob 3\n\0\n\0\n"s,
                 {"x = 1\n\n", std::nullopt, "", "\0\n\0"s},
                 ""},
        BlobCase{"NotABlob",
                 2,
                 k_old + " tree 5\nabcde\n" + k_new + " blob 1\nz\n",
                 {std::nullopt, "z"},
                 ""},
        BlobCase{"EndsInsideAnObject",
                 1,
                 k_old + " blob 9\nx = 1\n",
                 {},
                 "the output ends inside an object"},
        BlobCase{"ContentTooLong",
                 1,
                 k_old + " blob 1\nxy\n",
                 {},
                 "an object does not end with a line feed"},
        BlobCase{"TooFew",
                 2,
                 k_old + " blob 1\nx\n",
                 {},
                 "1 objects for 2 asked for"},
        BlobCase{"TooMany",
                 1,
                 k_old + " blob 1\nx\n" + k_old + " blob 1\nx\n",
                 {},
                 "more objects than were asked for"},
        BlobCase{"BadHeader",
                 1,
                 k_old + " blob ten\n",
                 {},
                 "unreadable object header \"" + k_old + " blob ten\""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::diff
