#include "util/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace hushtally::util {
namespace {

TEST(DecodeToUtf8, ConvertsWholeTextsOfAnySize) {
  std::string out = "left over";
  EXPECT_TRUE(decode_to_utf8("", "ISO-8859-1", out));
  EXPECT_EQ(out, "");
  // Each byte doubles, past every buffer the conversion starts with.
  const std::string latin1(100000, '\xE9');
  EXPECT_TRUE(decode_to_utf8(latin1 + "\n", "ISO-8859-1", out));
  std::string expected;
  for (std::size_t i = 0; i < latin1.size(); ++i) expected += "\xC3\xA9";
  EXPECT_EQ(out, expected + "\n");
  EXPECT_TRUE(decode_to_utf8("\x93\xFA\x96\x7B", "Shift_JIS", out));
  EXPECT_EQ(out, "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST(DecodeToUtf8, RefusesRatherThanSubstitutes) {
  std::string out;
  EXPECT_FALSE(decode_to_utf8("abc", "no-such-encoding", out));
  EXPECT_FALSE(decode_to_utf8("a\xA1z", "ISO-8859-6", out));
  EXPECT_FALSE(decode_to_utf8("a\xFF\xFFz", "EUC-JP", out));
  EXPECT_FALSE(decode_to_utf8("a\xE9", "US-ASCII", out));
  // A double-byte character cut short by the end of the text.
  EXPECT_FALSE(decode_to_utf8("a\x93", "Shift_JIS", out));
  EXPECT_FALSE(decode_to_utf8("\xC3", "UTF-8", out));
}

}  // namespace
}  // namespace hushtally::util
