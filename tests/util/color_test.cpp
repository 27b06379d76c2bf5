#include "util/color.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hushtally::util {
namespace {

TEST(Style, StartSequencesBoldThenDimThenColor) {
  const struct {
    Style style;
    const char* expected;
  } rows[] = {
      {Style{BasicColor::yellow, true}, "\x1b[1m\x1b[33m"},
      {Style{BasicColor::cyan}, "\x1b[36m"},
      {Style{std::nullopt, true, true}, "\x1b[1m\x1b[2m"},
      {Style{BasicColor::red, false, true}, "\x1b[2m\x1b[31m"},
  };
  for (const auto& row : rows) {
    // The leading "x" must survive, which shows that the start sequence is appended and does not
    // replace the string.
    std::string out = "x";
    append_style_start(out, row.style);
    EXPECT_EQ(out, std::string("x") + row.expected);
  }
  std::string out = "x ";
  append_styled(out, Style{BasicColor::yellow, true}, "E501");
  EXPECT_EQ(out, "x \x1b[1m\x1b[33mE501\x1b[0m");
}

struct StripCase {
  const char* name;
  std::string input;
  std::string expected;
  // GoogleTest finds this friend by argument-dependent lookup and prints the name for a parameter
  // instead of its raw bytes.
  friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};
class StripEscapes : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripEscapes, RemovesWholeSequences) {
  EXPECT_EQ(strip_escapes(GetParam().input), GetParam().expected);
}

// The same bytes fed one at a time: a sequence split across writes must be
// removed just the same.
TEST_P(StripEscapes, KeepsStateAcrossPieces) {
  // One stripper has to serve the whole loop, because it carries the parse state between feeds:
  // "\x1b[0m" arrives as four pieces and none of them may reach the output.
  EscapeStripper stripper;
  std::string out;
  for (const char c : GetParam().input) stripper.feed(std::string(1, c), out);
  EXPECT_EQ(out, GetParam().expected);
}

// Names become test name suffixes, so they must be unique and free of spaces and punctuation.
// ResetTerminal splits its literal because a hex escape takes in the hex digits that follow:
// "\x1bcz" would start with \x1bc.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripEscapes,
    ::testing::Values(
        StripCase{"PlainText", "src/app.py:3:12 \xc3\xa9",
                  "src/app.py:3:12 \xc3\xa9"},
        StripCase{"Sgr", "\x1b[1m\x1b[33mE501\x1b[0m done", "E501 done"},
        StripCase{"CsiWithParametersAndIntermediate", "a\x1b[?25l\x1b[2 qb",
                  "ab"},
        StripCase{"ClearScreen", "\x1b[2J\x1b[Hreport", "report"},
        StripCase{"OscTitleEndedByBel", "a\x1b]0;pwned\x07z", "az"},
        StripCase{"OscClipboardEndedBySt", "a\x1b]52;c;ZXZpbA==\x1b\\z", "az"},
        StripCase{"OscHyperlink",
                  "\x1b]8;;http://x.invalid\x1b\\link\x1b]8;;\x1b\\", "link"},
        StripCase{"DeviceControlString", "a\x1bPq#0;2;0;0;0\x1b\\z", "az"},
        StripCase{"ApcAndPm", "a\x1b_hidden\x1b\\b\x1b^x\x07z", "abz"},
        StripCase{"ResetTerminal",
                  "a\x1b"
                  "cz",
                  "az"},
        StripCase{"CharsetWithIntermediate", "a\x1b(Bz", "az"},
        StripCase{"KeypadMode", "a\x1b=z\x1b>", "az"},
        StripCase{"EscBeforeControlKeepsTheControl", "a\x1b\nb", "a\nb"},
        StripCase{"CsiCutByControl", "a\x1b[31\nb", "a\nb"},
        StripCase{"EscInsideOscStartsANewSequence", "a\x1b]0;t\x1b[31mz", "az"},
        StripCase{"DoubleEsc", "a\x1b\x1b[0mz", "az"},
        StripCase{"UnterminatedCsiAtEnd", "ok\x1b[3", "ok"},
        StripCase{"UnterminatedOscSwallowsTheRest", "ok\x1b]0;title", "ok"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TerminalSafe, DropsEscapesAndC1Controls) {
  // A C1 control is dropped alone, so "31m" and "0;t" stay as text, while "\x1b[2J" goes whole.
  // U+00A0 and U+00BF share the lead byte 0xC2 but lie above U+009F, so they must be kept.
  std::string out = "keep:";
  // U+009B is a one-character CSI, U+009D an OSC on some terminals.
  append_terminal_safe(out,
                       "a\xc2\x9b"
                       "31mb\xc2\x9d"
                       "0;t\x1b[2Jc\xc2\xa0\xc2\xbf");
  EXPECT_EQ(out, "keep:a31mb0;tc\xc2\xa0\xc2\xbf");
  out.clear();
  append_terminal_safe(out, "plain \xe2\x80\x94 text");
  EXPECT_EQ(out, "plain \xe2\x80\x94 text");
}

TEST(LineSafe, ReplacesLineBreaksAndControlsButTabs) {
  std::string out = "keep\n";
  append_line_safe(out,
                   "a\nb\rc\td\x01\x7f\x1b[31me\xc2\x85"
                   "f");
  EXPECT_EQ(out, "keep\na\uFFFDb\uFFFDc\td\uFFFD\uFFFDef");
  // Longer texts are checked many bytes at a time: what needs replacing is
  // found in any place, and other bytes at or above 0x80 pass.
  const struct {
    std::string input;
    std::string expected;
  } rows[] = {
      {"src/very/long/path/\xe2\x80\x94/file.py\t",
       "src/very/long/path/"
       "\xe2\x80\x94/file.py\t"},
      {"0123456789abcdef0123456789\n", "0123456789abcdef0123456789\uFFFD"},
      {"0123456789abcde\x7f tail past the first block",
       "0123456789abcde\uFFFD tail past the first block"},
      {"0123456789abcdef\xc2\x85 tail past the first block",
       "0123456789abcdef tail past the first block"},
  };
  for (const auto& row : rows) {
    out.clear();
    append_line_safe(out, row.input);
    EXPECT_EQ(out, row.expected) << row.input;
  }
}

TEST(ColorWriter, PassesOrStripsAcrossWrites) {
  StringWriter passed;
  ColorWriter pass(passed, Escapes::pass);
  StringWriter stripped;
  ColorWriter strip(stripped, Escapes::strip);
  for (const char* piece :
       {"\x1b[1", "mbold\x1b", "[0m \x1b]0;ti", "tle\x07", "end\n"}) {
    // An error_code is true when it holds an error, so EXPECT_FALSE here means the write
    // succeeded.
    EXPECT_FALSE(pass.write(piece));
    EXPECT_FALSE(strip.write(piece));
  }
  EXPECT_EQ(passed.text(),
            "\x1b[1mbold\x1b[0m \x1b]0;title\x07"
            "end\n");
  EXPECT_EQ(stripped.text(), "bold end\n");
}

// Write and flush fail with different codes, so a test can tell which inner call an error came
// from.
class ErrorWriter final : public Writer {
 public:
  std::error_code write(std::string_view) override {
    return std::make_error_code(std::errc::no_space_on_device);
  }
  std::error_code flush() override {
    return std::make_error_code(std::errc::broken_pipe);
  }
};

TEST(ColorWriter, ReportsTheInnerFailures) {
  ErrorWriter inner;
  ColorWriter strip(inner, Escapes::strip);
  EXPECT_EQ(strip.write("text\x1b[0m"), std::errc::no_space_on_device);
  EXPECT_EQ(strip.flush(), std::errc::broken_pipe);
  // Nothing left after stripping means nothing to write, hence no failure.
  EXPECT_FALSE(strip.write("\x1b[0m"));
}

}  // namespace
}  // namespace hushtally::util
