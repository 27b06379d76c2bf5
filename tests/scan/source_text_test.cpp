#include "scan/source_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace hushtally::scan {
namespace {

using model::Language;

// The name comes back as spelled, so "euc_jp.x-y" is not normalised here. Line two counts only
// when line one is blank or a comment: "import os" or an opening docstring ends the search. A lone
// \r ends a line too. A match without a usable name does not stop the search: "# coding:  " falls
// through to line two, and "coding: ?, then coding=big5" goes on to big5 in the same line.
TEST(DeclaredEncoding, ReadsTheFirstTwoLinesAsPythonDoes) {
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"# -*- coding: latin-1 -*-\n", "latin-1"},
      {"# vim: set fileencoding=iso-8859-15 :\n", "iso-8859-15"},
      {"#coding=cp1252\n", "cp1252"},
      {" \t\f# coding:\t euc_jp.x-y\n", "euc_jp.x-y"},
      {"# encoding: utf-8\n", "utf-8"},
      {"#!/usr/bin/env python3\n# -*- coding: latin-1 -*-\n", "latin-1"},
      {"\n# coding: latin-1\n", "latin-1"},
      {"  \n# coding: latin-1\n", "latin-1"},
      {"# coding: latin-1\r\n", "latin-1"},
      {"#!python\r\n# coding: koi8-r\r\n", "koi8-r"},
      {"#!python\r# coding: koi8-r\r", "koi8-r"},
      {"# coding: latin-1 # coding: cp1252\n", "latin-1"},
      {"# coding:  \n# coding: cp1252\n", "cp1252"},
      {"# coding: ?, then coding=big5\n", "big5"},
      {"# codingx: latin-1\n", std::nullopt},
      {"# coding : latin-1\n", std::nullopt},
      {"x = 1  # coding: latin-1\n", std::nullopt},
      {"import os\n# coding: latin-1\n", std::nullopt},
      {"#!python\n\n# coding: latin-1\n", std::nullopt},
      {"\"\"\"doc\n# coding: latin-1\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, name] : cases) {
    SCOPED_TRACE(text);
    // Comparing optionals keeps "nothing declared" apart from an empty name.
    EXPECT_EQ(declared_encoding(text), name);
  }
}

// Spellings that differ in case or separator meet at one converter: "Latin_1", "latin-1" and
// "iso.8859.1" all give ISO-8859-1. Separators are not simply dropped, though, since "cp-1252"
// finds nothing while "cp1252" does. The UTF-8 names give nullopt just as unknown names do, so a
// caller cannot tell "utf-8" from "klingon" by this result.
TEST(ConverterFor, LooksNamesUpAsPythonsCodecsDo) {
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"latin-1", "ISO-8859-1"},
      {"Latin_1", "ISO-8859-1"},
      {"LATIN1", "ISO-8859-1"},
      {"latin-1-unix", "ISO-8859-1"},
      {"iso-latin-1", "ISO-8859-1"},
      {"iso.8859.1", "ISO-8859-1"},
      {"l1", "ISO-8859-1"},
      {"iso-8859-15", "ISO-8859-15"},
      {"ISO_8859-15", "ISO-8859-15"},
      {"latin9", "ISO-8859-15"},
      {"cp1252", "windows-1252"},
      {"windows-1252", "windows-1252"},
      {"euc-jp", "EUC-JP"},
      {"EUC_JP", "EUC-JP"},
      {"ujis", "EUC-JP"},
      {"shift_jis", "Shift_JIS"},
      {"sjis", "Shift_JIS"},
      {"koi8-r", "KOI8-R"},
      {"macintosh", "macintosh"},
      {"gb2312", "GB2312"},
      {"ascii", "US-ASCII"},
      {"us-ascii", "US-ASCII"},
      {"cp-1252", std::nullopt},
      {"utf-8", std::nullopt},
      {"utf8", std::nullopt},
      {"utf-8-sig", std::nullopt},
      {"utf-16", std::nullopt},
      {"cp037", std::nullopt},
      {"rot13", std::nullopt},
      {"iso8859_16", std::nullopt},
      {"tis-620", std::nullopt},
      {"klingon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, converter] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(converter_for(name), converter);
  }
}

// Guards against converters that treat part of ASCII as national characters, such as a Shift_JIS
// table that turns 0x5C into a yen sign.
TEST(ConverterFor, EveryCodecDecodesAsciiAsItIs) {
  const char* const k_codecs[] = {
      "ascii",      "latin_1",     "iso8859_2",  "iso8859_3",  "iso8859_4",
      "iso8859_5",  "iso8859_6",   "iso8859_7",  "iso8859_8",  "iso8859_9",
      "iso8859_10", "iso8859_11",  "iso8859_13", "iso8859_14", "iso8859_15",
      "cp1250",     "cp1251",      "cp1252",     "cp1253",     "cp1254",
      "cp1255",     "cp1256",      "cp1257",     "cp1258",     "cp437",
      "cp775",      "cp850",       "cp855",      "cp857",      "cp858",
      "cp860",      "cp861",       "cp862",      "cp863",      "cp865",
      "cp866",      "koi8_r",      "koi8_u",     "mac_roman",  "mac_cyrillic",
      "mac_greek",  "mac_turkish", "mac_latin2", "euc_jp",     "shift_jis",
      "cp932",      "euc_kr",      "cp949",      "gbk",        "gb2312",
      "gb18030",    "big5",        "cp950",      "big5hkscs",
  };
  // Python reads all of ASCII as itself in each of them, control
  // characters included.
  std::string ascii;
  // Starts at NUL, so the string holds 128 bytes with a zero first and has to be passed on with
  // its length; read as a C string it would be empty.
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  for (const char* codec : k_codecs) {
    SCOPED_TRACE(codec);
    // A fresh buffer for each codec, so output from the previous one cannot pass for a result.
    std::string decoded;
    EXPECT_TRUE(decode_from(codec, ascii, decoded));
    EXPECT_EQ(decoded, ascii);
  }
}

// The declaration line stays in the decoded text; only the encoded characters change. For example
// latin-1 E9 is U+00E9, which is C3 A9 in UTF-8, and cp1252 80 is U+20AC, which is E2 82 AC. The
// same latin-1 bytes are not text for shell or other files, as the declaration counts only for
// Python, nor when a UTF-8 byte order mark precedes it.
TEST(SourceText, DecodesOnlyPythonThatDeclaresWhatItHolds) {
  // E9 followed by a quote is not valid UTF-8, so this text can only be read through its
  // declaration.
  const std::string latin1 = "# -*- coding: latin-1 -*-\nx = 'caf\xE9'\n";
  const std::string shift_jis = "# coding: shift_jis\n# \x93\xFA\x96\x7B\n";
  // (language, bytes, the text, or nothing when it is not text)
  const std::tuple<Language, std::string, std::optional<std::string>> cases[] =
      {
          {Language::python, latin1,
           "# -*- coding: latin-1 -*-\nx = 'caf\xC3\xA9'\n"},
          {Language::python, shift_jis,
           "# coding: shift_jis\n# \xE6\x97\xA5\xE6\x9C\xAC\n"},
          {Language::python, "# coding: cp1252\n# \x80\n",
           "# coding: cp1252\n# \xE2\x82\xAC\n"},
          // Bytes the declared encoding has no character for.
          {Language::python, "# coding: cp1252\n# \x81\n", std::nullopt},
          {Language::python, "# coding: euc-jp\n# \xFF\xFF\n", std::nullopt},
          {Language::python, "# coding: shift_jis\n# \x93\n", std::nullopt},
          {Language::python, "# coding: ascii\n# \xE9\n", std::nullopt},
          {Language::python, "# coding: utf-8\n# \xE9\n", std::nullopt},
          {Language::python, "# coding: klingon\n# \xE9\n", std::nullopt},
          {Language::python, "x = 'caf\xE9'\n", std::nullopt},
          {Language::python, "\xEF\xBB\xBF# coding: latin-1\n# \xE9\n",
           std::nullopt},
          {Language::shell, latin1, std::nullopt},
          {Language::other, latin1, std::nullopt},
      };
  for (const auto& [language, bytes, text] : cases) {
    SCOPED_TRACE(bytes);
    std::string decoded;
    const auto got = source_text(language, bytes, decoded);
    // Copies the result into an owning string, so that it has the same type as the table's
    // expected value.
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, text);
  }
}

// Valid UTF-8 wins over the declaration: read as latin-1, C3 A9 would become two characters. Equal
// pointer and size show that the result is a view of the input, not a copy, so the bytes must
// outlive it.
TEST(SourceText, TakesUtf8AsItIsWhateverItDeclares) {
  const std::string bytes = "# coding: latin-1\nx = 'caf\xC3\xA9'\n";
  // Filled beforehand, so that old buffer content cannot go unnoticed if it were returned as the
  // result.
  std::string decoded = "left over";
  const auto text = source_text(Language::python, bytes, decoded);
  // Ends the test on nullopt, because the checks below dereference the result.
  ASSERT_TRUE(text);
  EXPECT_EQ(text->data(), bytes.data());
  EXPECT_EQ(text->size(), bytes.size());
}

TEST(SourceText, LeavesOutAByteOrderMark) {
  std::string decoded;
  const std::string bytes = "\xEF\xBB\xBFx = 1  # noqa\n";
  for (const Language language : {Language::python, Language::javascript}) {
    EXPECT_EQ(source_text(language, bytes, decoded), "x = 1  # noqa\n");
  }
  // Only the first: a second one is a character of the text.
  EXPECT_EQ(source_text(Language::python, "\xEF\xBB\xBF\xEF\xBB\xBF#", decoded),
            "\xEF\xBB\xBF#");
}

}  // namespace
}  // namespace hushtally::scan
