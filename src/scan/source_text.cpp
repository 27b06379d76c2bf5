#include "scan/source_text.h"

#include <array>

#include "comments/languages.h"
#include "util/charset.h"
#include "util/text.h"

namespace hushtally::scan {
namespace {

// One row ties the module name a key must resolve to with the converter that decodes it and the
// two corrections decode_from applies. codec_named hands out pointers to these rows, which stay
// good because the table is a constant at namespace scope.
struct Codec {
  std::string_view python;  // the codec's module name
  std::string_view icu;     // ICU's converter
  // ICU's IBM tables read bytes 0x1A, 0x1C and 0x7F as U+001C, U+007F and
  // U+001A; Python reads all of ASCII as itself.
  bool swaps_controls = false;
  // Bytes Python has no character for, which ICU's Windows tables read as
  // C1 controls: a file holding one is not in this encoding.
  std::string_view undefined = {};
};

// The ASCII-compatible codecs of Python's standard library that ICU has a
// converter for, whose tables agree with Python's but for a few characters
// (the IBM PC code pages read 0xE6 as U+03BC, not U+00B5; the vendor and
// user-defined areas of the East Asian codecs). Python's utf_8 and utf_8_sig
// are missing on purpose: a file that needs decoding is not UTF-8, whatever it
// says.
constexpr std::array<Codec, 54> k_codecs = {{
    {"ascii", "US-ASCII"},
    {"latin_1", "ISO-8859-1"},
    {"iso8859_2", "ISO-8859-2"},
    {"iso8859_3", "ISO-8859-3"},
    {"iso8859_4", "ISO-8859-4"},
    {"iso8859_5", "ISO-8859-5"},
    {"iso8859_6", "ISO-8859-6"},
    {"iso8859_7", "ISO-8859-7"},
    {"iso8859_8", "ISO-8859-8"},
    {"iso8859_9", "ISO-8859-9"},
    {"iso8859_10", "ISO-8859-10"},
    {"iso8859_11", "ISO-8859-11"},
    {"iso8859_13", "ISO-8859-13"},
    {"iso8859_14", "ISO-8859-14"},
    {"iso8859_15", "ISO-8859-15"},
    {"cp1250", "windows-1250", false, "\x81\x83\x88\x90\x98"},
    {"cp1251", "windows-1251", false, "\x98"},
    {"cp1252", "windows-1252", false, "\x81\x8D\x8F\x90\x9D"},
    {"cp1253", "windows-1253", false,
     "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF"},
    {"cp1254", "windows-1254", false, "\x81\x8D\x8E\x8F\x90\x9D\x9E"},
    {"cp1255", "windows-1255", false,
     "\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F\xCA\xD9\xDA\xDB\xDC\xDD"
     "\xDE\xDF\xFB\xFC\xFF"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257", false,
     "\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5"},
    {"cp1258", "windows-1258", false, "\x81\x8A\x8D\x8E\x8F\x90\x9A\x9D\x9E"},
    {"cp437", "ibm-437", true},
    {"cp775", "ibm-775", true},
    {"cp850", "ibm-850", true},
    {"cp855", "ibm-855", true},
    {"cp857", "ibm-857", true},
    {"cp858", "ibm-858", true},
    {"cp860", "ibm-860", true},
    {"cp861", "ibm-861", true},
    {"cp862", "ibm-862", true},
    {"cp863", "ibm-863", true},
    {"cp865", "ibm-865", true},
    {"cp866", "ibm-866", true},
    {"koi8_r", "KOI8-R"},
    {"koi8_u", "KOI8-U"},
    {"mac_roman", "macintosh"},
    {"mac_cyrillic", "x-mac-cyrillic"},
    {"mac_greek", "x-mac-greek"},
    {"mac_turkish", "x-mac-turkish"},
    {"mac_latin2", "x-mac-centraleurroman"},
    {"euc_jp", "EUC-JP"},
    {"shift_jis", "Shift_JIS", true},
    {"cp932", "windows-31j", true},
    {"euc_kr", "EUC-KR"},
    {"cp949", "windows-949"},
    {"gbk", "GBK"},
    {"gb2312", "GB2312"},
    {"gb18030", "GB18030"},
    {"big5", "Big5"},
    {"cp950", "windows-950"},
    {"big5hkscs", "Big5-HKSCS"},
}};

struct Alias {
  // Compared as it stands with what lookup_key returns, so it must be in that form: lower case,
  // single underscores between the parts, dots kept.
  std::string_view name;
  // Must equal the python field of a k_codecs row exactly, since codec_named looks for it there.
  std::string_view python;
};

// Python's own aliases (encodings.aliases) of the codecs above.
constexpr std::array<Alias, 201> k_aliases = {{
    {"646", "ascii"},
    {"ansi_x3.4_1968", "ascii"},
    {"ansi_x3.4_1986", "ascii"},
    {"ansi_x3_4_1968", "ascii"},
    {"cp367", "ascii"},
    {"csascii", "ascii"},
    {"ibm367", "ascii"},
    {"iso646_us", "ascii"},
    {"iso_646.irv_1991", "ascii"},
    {"iso_ir_6", "ascii"},
    {"us", "ascii"},
    {"us_ascii", "ascii"},
    {"8859", "latin_1"},
    {"cp819", "latin_1"},
    {"csisolatin1", "latin_1"},
    {"ibm819", "latin_1"},
    {"iso8859", "latin_1"},
    {"iso8859_1", "latin_1"},
    {"iso_8859_1", "latin_1"},
    {"iso_8859_1_1987", "latin_1"},
    {"iso_ir_100", "latin_1"},
    {"l1", "latin_1"},
    {"latin", "latin_1"},
    {"latin1", "latin_1"},
    {"csisolatin2", "iso8859_2"},
    {"iso_8859_2", "iso8859_2"},
    {"iso_8859_2_1987", "iso8859_2"},
    {"iso_ir_101", "iso8859_2"},
    {"l2", "iso8859_2"},
    {"latin2", "iso8859_2"},
    {"csisolatin3", "iso8859_3"},
    {"iso_8859_3", "iso8859_3"},
    {"iso_8859_3_1988", "iso8859_3"},
    {"iso_ir_109", "iso8859_3"},
    {"l3", "iso8859_3"},
    {"latin3", "iso8859_3"},
    {"csisolatin4", "iso8859_4"},
    {"iso_8859_4", "iso8859_4"},
    {"iso_8859_4_1988", "iso8859_4"},
    {"iso_ir_110", "iso8859_4"},
    {"l4", "iso8859_4"},
    {"latin4", "iso8859_4"},
    {"csisolatincyrillic", "iso8859_5"},
    {"cyrillic", "iso8859_5"},
    {"iso_8859_5", "iso8859_5"},
    {"iso_8859_5_1988", "iso8859_5"},
    {"iso_ir_144", "iso8859_5"},
    {"arabic", "iso8859_6"},
    {"asmo_708", "iso8859_6"},
    {"csisolatinarabic", "iso8859_6"},
    {"ecma_114", "iso8859_6"},
    {"iso_8859_6", "iso8859_6"},
    {"iso_8859_6_1987", "iso8859_6"},
    {"iso_ir_127", "iso8859_6"},
    {"csisolatingreek", "iso8859_7"},
    {"ecma_118", "iso8859_7"},
    {"elot_928", "iso8859_7"},
    {"greek", "iso8859_7"},
    {"greek8", "iso8859_7"},
    {"iso_8859_7", "iso8859_7"},
    {"iso_8859_7_1987", "iso8859_7"},
    {"iso_ir_126", "iso8859_7"},
    {"csisolatinhebrew", "iso8859_8"},
    {"hebrew", "iso8859_8"},
    {"iso_8859_8", "iso8859_8"},
    {"iso_8859_8_1988", "iso8859_8"},
    {"iso_ir_138", "iso8859_8"},
    {"csisolatin5", "iso8859_9"},
    {"iso_8859_9", "iso8859_9"},
    {"iso_8859_9_1989", "iso8859_9"},
    {"iso_ir_148", "iso8859_9"},
    {"l5", "iso8859_9"},
    {"latin5", "iso8859_9"},
    {"csisolatin6", "iso8859_10"},
    {"iso_8859_10", "iso8859_10"},
    {"iso_8859_10_1992", "iso8859_10"},
    {"iso_ir_157", "iso8859_10"},
    {"l6", "iso8859_10"},
    {"latin6", "iso8859_10"},
    {"iso_8859_11", "iso8859_11"},
    {"iso_8859_11_2001", "iso8859_11"},
    {"thai", "iso8859_11"},
    {"iso_8859_13", "iso8859_13"},
    {"l7", "iso8859_13"},
    {"latin7", "iso8859_13"},
    {"iso_8859_14", "iso8859_14"},
    {"iso_8859_14_1998", "iso8859_14"},
    {"iso_celtic", "iso8859_14"},
    {"iso_ir_199", "iso8859_14"},
    {"l8", "iso8859_14"},
    {"latin8", "iso8859_14"},
    {"iso_8859_15", "iso8859_15"},
    {"l9", "iso8859_15"},
    {"latin9", "iso8859_15"},
    {"1250", "cp1250"},
    {"windows_1250", "cp1250"},
    {"1251", "cp1251"},
    {"windows_1251", "cp1251"},
    {"1252", "cp1252"},
    {"windows_1252", "cp1252"},
    {"1253", "cp1253"},
    {"windows_1253", "cp1253"},
    {"1254", "cp1254"},
    {"windows_1254", "cp1254"},
    {"1255", "cp1255"},
    {"windows_1255", "cp1255"},
    {"1256", "cp1256"},
    {"windows_1256", "cp1256"},
    {"1257", "cp1257"},
    {"windows_1257", "cp1257"},
    {"1258", "cp1258"},
    {"windows_1258", "cp1258"},
    {"437", "cp437"},
    {"cspc8codepage437", "cp437"},
    {"ibm437", "cp437"},
    {"775", "cp775"},
    {"cspc775baltic", "cp775"},
    {"ibm775", "cp775"},
    {"850", "cp850"},
    {"cspc850multilingual", "cp850"},
    {"ibm850", "cp850"},
    {"855", "cp855"},
    {"csibm855", "cp855"},
    {"ibm855", "cp855"},
    {"857", "cp857"},
    {"csibm857", "cp857"},
    {"ibm857", "cp857"},
    {"858", "cp858"},
    {"csibm858", "cp858"},
    {"ibm858", "cp858"},
    {"860", "cp860"},
    {"csibm860", "cp860"},
    {"ibm860", "cp860"},
    {"861", "cp861"},
    {"cp_is", "cp861"},
    {"csibm861", "cp861"},
    {"ibm861", "cp861"},
    {"862", "cp862"},
    {"cspc862latinhebrew", "cp862"},
    {"ibm862", "cp862"},
    {"863", "cp863"},
    {"csibm863", "cp863"},
    {"ibm863", "cp863"},
    {"865", "cp865"},
    {"csibm865", "cp865"},
    {"ibm865", "cp865"},
    {"866", "cp866"},
    {"csibm866", "cp866"},
    {"ibm866", "cp866"},
    {"cskoi8r", "koi8_r"},
    {"macintosh", "mac_roman"},
    {"macroman", "mac_roman"},
    {"maccyrillic", "mac_cyrillic"},
    {"macgreek", "mac_greek"},
    {"macturkish", "mac_turkish"},
    {"mac_centeuro", "mac_latin2"},
    {"maccentraleurope", "mac_latin2"},
    {"maclatin2", "mac_latin2"},
    {"eucjp", "euc_jp"},
    {"u_jis", "euc_jp"},
    {"ujis", "euc_jp"},
    {"csshiftjis", "shift_jis"},
    {"s_jis", "shift_jis"},
    {"shiftjis", "shift_jis"},
    {"sjis", "shift_jis"},
    {"x_mac_japanese", "shift_jis"},
    {"932", "cp932"},
    {"ms932", "cp932"},
    {"ms_kanji", "cp932"},
    {"mskanji", "cp932"},
    {"euckr", "euc_kr"},
    {"korean", "euc_kr"},
    {"ks_c_5601", "euc_kr"},
    {"ks_c_5601_1987", "euc_kr"},
    {"ks_x_1001", "euc_kr"},
    {"ksc5601", "euc_kr"},
    {"ksx1001", "euc_kr"},
    {"x_mac_korean", "euc_kr"},
    {"949", "cp949"},
    {"ms949", "cp949"},
    {"uhc", "cp949"},
    {"936", "gbk"},
    {"cp936", "gbk"},
    {"ms936", "gbk"},
    {"chinese", "gb2312"},
    {"csiso58gb231280", "gb2312"},
    {"euc_cn", "gb2312"},
    {"euccn", "gb2312"},
    {"eucgb2312_cn", "gb2312"},
    {"gb2312_1980", "gb2312"},
    {"gb2312_80", "gb2312"},
    {"iso_ir_58", "gb2312"},
    {"x_mac_simp_chinese", "gb2312"},
    {"gb18030_2000", "gb18030"},
    {"big5_tw", "big5"},
    {"csbig5", "big5"},
    {"x_mac_trad_chinese", "big5"},
    {"950", "cp950"},
    {"ms950", "cp950"},
    {"big5_hkscs", "big5hkscs"},
    {"hkscs", "big5hkscs"},
}};

// Tests the ASCII ranges by hand, so the answer does not depend on the locale, and a byte of 0x80
// or more fails whether char is signed or not.
bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// Form feed counts because Python's own pattern for the declaration allows it before the '#'.
bool is_line_space(char c) {
  return c == ' ' || c == '\t' || c == '\f';
}

// The first character outside this set ends the name: "coding: cp1252 -*-" gives cp1252, cut at
// the space.
bool is_name_char(char c) {
  return is_ascii_alnum(c) || c == '-' || c == '_' || c == '.';
}

// The declaration on one line: a comment that is all the line holds, with
// "coding:" or "coding=" somewhere in it, then the name; the first
// "coding" followed by a name counts.
std::optional<std::string_view> coding_on(std::string_view line) {
  std::size_t hash = 0;
  while (hash < line.size() && is_line_space(line[hash])) ++hash;
  // The end is tested first, as a blank line leaves hash one past the last character. Code before
  // the comment rules the line out: "x = 1  # coding: cp1252" declares nothing.
  if (hash == line.size() || line[hash] != '#') return std::nullopt;
  // Going on from at + 1 lets a later match count: in "# coding style, coding: cp1252" a space
  // follows the first "coding", and the second gives cp1252. No word boundary is asked for, so
  // "fileencoding=cp1252" matches too.
  for (std::size_t at = line.find("coding", hash + 1);
       at != std::string_view::npos; at = line.find("coding", at + 1)) {
    std::size_t pos = at + 6;
    if (pos == line.size() || (line[pos] != ':' && line[pos] != '=')) continue;
    ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < line.size() && is_name_char(line[end])) ++end;
    // An empty name, as in "coding: ?", does not count and the search goes on. The result is a
    // view into the line, and so into the caller's bytes.
    if (end > pos) return line.substr(pos, end - pos);
  }
  return std::nullopt;
}

// Blank, or nothing but a comment: the second line may still declare.
bool is_blank_or_comment(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && is_line_space(line[pos])) ++pos;
  return pos == line.size() || line[pos] == '#';
}

// The line that starts `text`, without its end. Python reads source with
// universal newlines, so a carriage return ends a line as well.
std::string_view first_line(std::string_view text) {
  // Without a line end find_first_of gives npos, and substr then takes the whole text.
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string_view after_first_line(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  // A text of one line has nothing after it; coding_on finds no declaration in the empty view.
  if (end == std::string_view::npos) return {};
  // A carriage return and line feed together are one end. Counted as two, they would put an empty
  // line in between, and a declaration under a shebang line would be missed in a file with such
  // line ends.
  const std::size_t next = text.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
  return text.substr(next);
}

// The name as the tokenizer hands it on: the spellings of UTF-8 and
// Latin-1 it knows, Emacs' "-unix" style suffixes included, become
// "utf-8" and "iso-8859-1".
std::string tokenizer_name(std::string_view name) {
  std::string head;
  // Twelve characters are enough: the longest spelling tested below, iso-latin-1, has eleven, and
  // one more shows whether a '-' follows it.
  for (const char c : name.substr(0, 12)) {
    head += c == '_' ? '-' : util::ascii_lower(c);
  }
  // The word must be the whole head or be followed by '-': utf-8-unix counts as utf-8, but
  // iso-8859-15 is not iso-8859-1, because a 5 follows.
  const auto is = [&head](std::string_view word) {
    return head == word ||
           (head.starts_with(word) && head.size() > word.size() &&
            head[word.size()] == '-');
  };
  // k_codecs has no row for this name, so codec_named ends in nullptr for every spelling caught
  // here.
  if (is("utf-8")) return "utf-8";
  if (is("latin-1") || is("iso-8859-1") || is("iso-latin-1")) {
    return "iso-8859-1";
  }
  // Any other name goes on whole and in its own case, not as the shortened head; lookup_key does
  // the folding.
  return std::string(name);
}

// Python's codec lookup key: lower case, every run of characters other
// than letters, digits and '.' made one '_', none at either end.
std::string lookup_key(std::string_view name) {
  std::string key;
  bool gap = false;
  for (const char c : name) {
    if (is_ascii_alnum(c) || c == '.') {
      // The underscore is written only once another kept character turns up, and not before the
      // first one, which leaves both ends bare: "-Windows--1252-" gives windows_1252.
      if (gap && !key.empty()) key += '_';
      key += util::ascii_lower(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return key;
}

// Puts back the three ASCII controls an IBM table moves about.
void unswap_controls(std::string& text) {
  // This runs on UTF-8, where a byte below 0x80 is a whole character, so no longer sequence is
  // touched. The three values form a cycle and need a single pass: replacing one throughout and
  // then the next would change some characters twice.
  for (char& c : text) {
    if (c == '\x1C') {
      c = '\x1A';
    } else if (c == '\x7F') {
      c = '\x1C';
    } else if (c == '\x1A') {
      c = '\x7F';
    }
  }
}

// No result does not mean an unknown codec: the key may already be a module name, such as cp1252
// or koi8_r, which codec_named looks up itself.
std::optional<std::string_view> alias_of(std::string_view key) {
  for (const Alias& alias : k_aliases) {
    if (alias.name == key) return alias.python;
  }
  return std::nullopt;
}

// Latin_1, for example, becomes iso-8859-1 in tokenizer_name, then the key iso_8859_1, then the
// alias target latin_1, whose row names ISO-8859-1. Returns nullptr when no row matches.
const Codec* codec_named(std::string_view python_name) {
  const std::string key = lookup_key(tokenizer_name(python_name));
  std::string_view module = key;
  // The key is tried with its dots first, since some aliases hold one, such as ansi_x3.4_1968.
  if (auto aliased = alias_of(key)) {
    module = *aliased;
  } else {
    std::string dotless = key;
    for (char& c : dotless) {
      if (c == '.') c = '_';
    }
    // The dotless form is tried against the aliases only: iso.8859.2 is found as iso_8859_2, but
    // koi8.r is not, as koi8_r is a module name and no alias. The view kept here points into
    // k_aliases, so it outlives dotless.
    if (auto dotless_alias = alias_of(dotless)) module = *dotless_alias;
  }
  for (const Codec& codec : k_codecs) {
    if (codec.python == module) return &codec;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string_view> declared_encoding(std::string_view bytes) {
  const std::string_view line = first_line(bytes);
  if (auto name = coding_on(line)) return name;
  // A first line with code on it closes the matter; a shebang line, being a comment, leaves the
  // second line its chance.
  if (!is_blank_or_comment(line)) return std::nullopt;
  return coding_on(first_line(after_first_line(bytes)));
}

// Gives the converter's name alone, as a view into the constant table. Decoding with it directly
// would skip the undefined-byte test and the control swap, which decode_from adds.
std::optional<std::string_view> converter_for(std::string_view python_name) {
  const Codec* codec = codec_named(python_name);
  if (codec == nullptr) return std::nullopt;
  return codec->icu;
}

bool decode_from(std::string_view python_name, std::string_view bytes,
                 std::string& decoded) {
  const Codec* codec = codec_named(python_name);
  // The undefined bytes are looked for before converting, because ICU would turn them into
  // controls rather than fail. An empty set matches nothing, so codecs without one go on. Only
  // single-byte codecs have a set; in a multibyte one, such a byte could be half of a valid
  // character.
  if (codec == nullptr ||
      bytes.find_first_of(codec->undefined) != std::string_view::npos ||
      !util::decode_to_utf8(bytes, codec->icu, decoded)) {
    return false;
  }
  // Must come after the conversion, as it repairs ICU's output, not the file's bytes.
  if (codec->swaps_controls) unswap_controls(decoded);
  return true;
}

std::optional<std::string_view> source_text(model::Language language,
                                            std::string_view bytes,
                                            std::string& decoded) {
  if (util::is_valid_utf8(bytes)) {
    // A byte order mark says how the file is encoded and is not part of
    // its first line: no column, byte column or excerpt counts it.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
  }
  if (language == model::Language::other ||
      comments::info_of(language).encoding !=
          comments::DeclaredEncoding::pep263) {
    return std::nullopt;
  }
  // A byte order mark says UTF-8 whatever the declaration says.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  const auto name = declared_encoding(bytes);
  if (!name || !decode_from(*name, bytes, decoded)) return std::nullopt;
  return std::string_view(decoded);
}

}  // namespace hushtally::scan
