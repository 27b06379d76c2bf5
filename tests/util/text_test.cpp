#include "util/text.h"

#include <gtest/gtest.h>

#include <random>

#include "util/utf8_simd.h"

namespace hushtally::util {
namespace {

TEST(Utf8, ValidatesWellFormedTextOnly) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain ascii text that is longer than a word"));
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  // In order: a lone lead byte, overlong forms of two and three bytes, the surrogate U+D800, the
  // value 0x110000 just above the Unicode range, a byte UTF-8 never uses, a stray continuation
  // byte after eight ASCII bytes, and a four-byte sequence cut short.
  for (const char* bad :
       {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xFF", "abcdefgh\x80", "\xF0\x9F\x98"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(is_valid_utf8(bad));
  }
}

// The vector check must agree with the scalar one everywhere, above all
// where a sequence straddles the 32- and 64-byte blocks it works in.
TEST(Utf8, VectorCheckAgreesWithTheScalarOne) {
  // Without this guard the AVX2 code would die of an illegal instruction on a CPU that lacks it.
  if (!detail::has_avx2()) GTEST_SKIP() << "no AVX2 on this CPU";
  // Returns false at a disagreement so that callers stop there; otherwise one mistake could report
  // thousands of failures.
  const auto agree = [](const std::string& text) {
    const bool scalar = detail::is_valid_utf8_scalar(text);
    if (detail::is_valid_utf8_avx2(text) != scalar) {
      ADD_FAILURE() << "disagree on " << ::testing::PrintToString(text);
      return false;
    }
    return true;
  };
  // Every pair and many triples of high bytes, at each offset around the
  // block edges, with ASCII around them.
  for (const std::size_t offset : {0u, 29u, 30u, 31u, 32u, 62u, 63u, 64u}) {
    for (int a = 0x80; a < 0x100; ++a) {
      // Below 0xE0 the second byte takes all 256 values; from there on every third one, 0 to 255,
      // which is 86.
      for (int b = 0; b < 0x100; b += a < 0xE0 ? 1 : 3) {
        std::string text(offset, 'x');
        text += static_cast<char>(a);
        text += static_cast<char>(b);
        if (!agree(text)) return;
        // Two continuation bytes can complete a longer sequence, as in F0 90 80 80. The 70 letters
        // added after that move the sequence away from the end of the text, with more than one
        // 64-byte block's worth of ASCII behind it.
        text += "\x80\x80";
        if (!agree(text)) return;
        if (!agree(text + std::string(70, 'y'))) return;
      }
    }
  }
  // Random mixes of ASCII, well-formed sequences and stray bytes.
  std::mt19937 random(7);
  // The first six pieces are well formed and the last six are not. The pick below relies on that
  // order.
  const std::string pieces[] = {"a",
                                "\xC3\xA9",
                                "\xE2\x80\x94",
                                "\xF0\x9F\x98\x80",
                                "\xED\x9F\xBF",
                                "\xF4\x8F\xBF\xBF",
                                "\x80",
                                "\xC0\xAF",
                                "\xED\xA0\x80",
                                "\xF4\x90\x80\x80",
                                "\xFF",
                                "\xE0\x80"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 140);
    for (int k = 0; k < length; ++k) {
      // Mostly well-formed, so that long valid runs get checked too.
      const std::size_t pick =
          random() % 100 < 97 ? random() % 6 : random() % 12;
      // Three draws in 100 use all twelve pieces and half of those are ill-formed, so about 1.5%
      // are bad, or roughly one in a text of 70 pieces.
      text += pieces[pick];
    }
    if (!agree(text)) return;
  }
}

TEST(Utf8, LossyReplacesEachMaximalSubpart) {
  // The literal is split because "\xFFb" would be read as a single hex escape.
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A truncated three-byte sequence is one subpart: one replacement.
  EXPECT_EQ(lossy_utf8("\xE2\x82"
                       "x"),
            "\xEF\xBF\xBDx");
  // An overlong lead byte is ill-formed on its own, as is what follows.
  EXPECT_EQ(lossy_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(lossy_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(Utf8, DecodesAndCountsCodePoints) {
  const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  // Each decode_at call moves pos past what it read, so the calls depend on their order. The
  // sequences take 1, 2, 3 and 4 bytes, which brings pos to 10.
  std::size_t pos = 0;
  EXPECT_EQ(decode_at(text, pos), U'a');
  EXPECT_EQ(decode_at(text, pos), U'\u00E9');
  EXPECT_EQ(decode_at(text, pos), U'\u20AC');
  EXPECT_EQ(decode_at(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, text.size());
  EXPECT_EQ(decode_before(text, text.size()), U'\U0001F600');
  // Offset 3 is just behind the two bytes of U+00E9, which start at 1.
  EXPECT_EQ(decode_before(text, 3), U'\u00E9');
  EXPECT_EQ(count_code_points(text), 4u);
  std::string out;
  for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
    append_utf8(out, c);
  }
  EXPECT_EQ(out, text);
}

TEST(Unicode, WhitespaceIsExactlyWhiteSpace) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085',
                     U'\u00A0', U'\u1680', U'\u2000', U'\u200A', U'\u2028',
                     U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(is_whitespace(c)) << static_cast<unsigned>(c);
  }
  // U+200B, U+FEFF and U+180E are invisible but do not have Unicode's White_Space property.
  for (char32_t c : {U'a', U'\u200B', U'\uFEFF', U'\u180E', U'\0'}) {
    EXPECT_FALSE(is_whitespace(c)) << static_cast<unsigned>(c);
  }
}

TEST(Unicode, VisibleIsWhatShowsOnItsOwn) {
  // Zero-width space, word joiner, BOM, bidi controls (embedding, override,
  // isolate, mark), combining grapheme joiner, Hangul fillers, Braille
  // blank, Mongolian vowel separator, a variation selector, a tag, an
  // unassigned code point, a lone combining accent, controls, spaces.
  for (char32_t c :
       {U'\u200B', U'\u2060', U'\uFEFF',     U'\u202E', U'\u2067', U'\u200F',
        U'\u034F', U'\u115F', U'\u1160',     U'\u3164', U'\uFFA0', U'\u2800',
        U'\u180E', U'\uFE0F', U'\U000E0041', U'\u0378', U'\u0301', U'\0',
        U'\u007F', U'\u0085', U' ',          U'\u3000', U'\u00AD'}) {
    EXPECT_FALSE(is_visible(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'.', U'~', U'\u00E9', U'\u4E2D', U'\U0001F600',
                     U'\u0BBF', U'\uFFFD'}) {
    EXPECT_TRUE(is_visible(c)) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(has_visible_character(""));
  EXPECT_FALSE(has_visible_character("\u200B \u2060\uFEFF\u2800"));
  EXPECT_TRUE(has_visible_character("\u200Bx\u200B"));
}

TEST(Unicode, AlphanumericIsAlphabeticOrNumeric) {
  // Numeric is wider than decimal digits: the Roman numeral U+2167 and the fraction U+00BD count
  // as well.
  for (char32_t c : {U'a', U'Z', U'7', U'\u00E9', U'\u0661', U'\u2167',
                     U'\u00BD', U'\u4E2D'}) {
    EXPECT_TRUE(is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'_', U'-', U':', U' ', U'\u00A0', U'\U0001F600'}) {
    EXPECT_FALSE(is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
}

TEST(Trim, RemovesUnicodeWhitespaceOnly) {
  EXPECT_EQ(trim(" \t\u00A0 x y \u3000\n"), "x y");
  EXPECT_EQ(trim_start("  x "), "x ");
  EXPECT_EQ(trim_end("  x "), "  x");
  EXPECT_EQ(trim("\uFEFFx"), "\uFEFFx");
  EXPECT_EQ(trim("   "), "");
}

TEST(Saturation, StopsAtTheLargestValue) {
  EXPECT_EQ(saturating_add(k_u32_max, 1), k_u32_max);
  // This sum reaches the limit exactly, while the one above would wrap to 0 in plain 32-bit
  // arithmetic.
  EXPECT_EQ(saturating_add(k_u32_max - 1, 1), k_u32_max);
  EXPECT_EQ(saturating_add(3, 4), 7u);
}

TEST(AsciiCaseInsensitive, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(starts_with_ascii_ci("NoQa: E501", "noqa"));
  EXPECT_TRUE(starts_with_ascii_ci("RUFF:", "ruff:"));
  EXPECT_FALSE(starts_with_ascii_ci("noq", "noqa"));
  // These are the two cases of one accented letter. Their last bytes differ by 0x20, just as ASCII
  // cases do, so folding without a check for letters would match them.
  EXPECT_FALSE(starts_with_ascii_ci("\xC3\x89", "\xC3\xA9"));
}

TEST(QuoteLiteral, EscapesLikeADebugString) {
  EXPECT_EQ(quote_literal("rule-b"), "\"rule-b\"");
  EXPECT_EQ(quote_literal("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quote_literal("\t\r\n"), "\"\\t\\r\\n\"");
  // The length is needed because the bare literal would make an empty view.
  EXPECT_EQ(quote_literal(std::string_view("\0", 1)), "\"\\0\"");
  EXPECT_EQ(quote_literal("\x1b[31m"), "\"\\u{1b}[31m\"");
  EXPECT_EQ(quote_literal("\x7f"), "\"\\u{7f}\"");
  EXPECT_EQ(quote_literal("caf\xC3\xA9 \xE2\x82\xAC"),
            "\"caf\xC3\xA9 \xE2\x82\xAC\"");
  EXPECT_EQ(quote_literal("\u200B"), "\"\\u{200b}\"");
}

TEST(PercentEncodePath, EncodesAllButSafePathBytes) {
  EXPECT_EQ(percent_encode_path("src/a-b_c.d~/Z9.py"), "src/a-b_c.d~/Z9.py");
  EXPECT_EQ(percent_encode_path("my app.py"), "my%20app.py");
  // Encoding goes byte by byte, so one character can give two groups. '%' is encoded as well,
  // which means that encoding a path twice changes it again.
  EXPECT_EQ(percent_encode_path("caf\u00e9"), "caf%C3%A9");
  EXPECT_EQ(percent_encode_path("a#b?c%d(e)"), "a%23b%3Fc%25d%28e%29");
}

}  // namespace
}  // namespace hushtally::util
