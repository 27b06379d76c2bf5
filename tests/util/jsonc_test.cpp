#include "util/jsonc.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "util/yaml_values.h"

namespace hushtally::util::jsonc {
namespace {

constexpr Syntax k_json{};
constexpr Syntax k_jsonc{.comments = true, .trailing_commas = true};
constexpr Syntax k_comments_only{.comments = true};

// Every key and value as "line:column key=value", depth first: the places
// and the decoded texts at once.
void describe(const Value& value, std::string& out) {
  out += std::to_string(value.at.line) + ":" + std::to_string(value.at.column);
  switch (value.kind) {
    case Kind::object:
      out += "{";
      for (const Member& m : value.members) {
        out += " " + std::to_string(m.at.line) + ":" +
               std::to_string(m.at.column) + " " + m.key + "=";
        describe(m.value, out);
      }
      out += " }";
      return;
    case Kind::array:
      out += "[";
      for (const Value& item : value.items) {
        out += " ";
        describe(item, out);
      }
      out += " ]";
      return;
    case Kind::null:
      out += "null";
      return;
    case Kind::string:
      out += "'" + value.text + "'";
      return;
    default:
      out += " " + value.text;
  }
}

std::string read(std::string_view text, Syntax syntax) {
  auto parsed = parse(text, syntax);
  if (!parsed.ok()) {
    return "! " + std::to_string(parsed.error().at.line) + ":" +
           std::to_string(parsed.error().at.column) + " " +
           parsed.error().message;
  }
  std::string out;
  describe(parsed.value().root, out);
  return out;
}

struct JsoncCase {
  const char* name;
  const char* text;
  Syntax syntax;
  const char* expected;
  friend void PrintTo(const JsoncCase& c, std::ostream* os) { *os << c.name; }
};

class Jsonc : public ::testing::TestWithParam<JsoncCase> {};

TEST_P(Jsonc, ReadsWithPlaces) {
  EXPECT_EQ(read(GetParam().text, GetParam().syntax), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Jsonc,
    ::testing::Values(
        JsoncCase{"Plain", "{\"a\": [1, -2.5e3, true, null]}", k_json,
                  "1:1{ 1:2 a=1:7[ 1:8 1 1:11 -2.5e3 1:19 true 1:25null ] }"},
        // Columns count code points, after a comment over lines too.
        JsoncCase{"ColumnsInCodePoints", "{\"é\": 1, /* x\n y */ \"b\": \"ü\"}",
                  k_jsonc, "1:1{ 1:2 é=1:7 1 2:7 b=2:12'ü' }"},
        JsoncCase{"Escapes", R"(["\"\\\/\n\u00e9\ud83d\ude00\ud800"])", k_json,
                  "1:1[ 1:2'\"\\/\né😀\xEF\xBF\xBD' ]"},
        JsoncCase{"ByteOrderMark", "\xEF\xBB\xBF{}", k_json, "1:1{ }"},
        JsoncCase{"TrailingCommas", "{\"a\": [1,],}", k_jsonc,
                  "1:1{ 1:2 a=1:7[ 1:8 1 ] }"},
        JsoncCase{"TrailingCommaRefusedInJson", "[1,]", k_json,
                  "! 1:4 a trailing comma"},
        JsoncCase{"TrailingCommaRefusedWithCommentsOnly", "{\"a\": 1,}",
                  k_comments_only, "! 1:9 a trailing comma"},
        JsoncCase{"CommentRefusedInJson", "// x\n{}", k_json,
                  "! 1:1 a value was expected"},
        JsoncCase{"CommentNeverClosed", "{} /* x", k_jsonc,
                  "! 1:4 comment never closed"},
        JsoncCase{"LoneSlash", "{} / x", k_jsonc,
                  "! 1:4 '/' that starts no comment"},
        JsoncCase{"SingleQuotes", "{'a': 1}", k_jsonc,
                  "! 1:2 a key in double quotes was expected"},
        JsoncCase{"ControlCharacter", "[\"a\tb\"]", k_json,
                  "! 1:4 control character in a string"},
        JsoncCase{"StringAcrossLines", "[\"a\nb\"]", k_json,
                  "! 1:4 string never closed"},
        JsoncCase{"BadEscape", "[\"\\x41\"]", k_json,
                  "! 1:4 unknown escape in a string"},
        JsoncCase{"LeadingZero", "[01]", k_json,
                  "! 1:3 ',' or ']' was expected"},
        JsoncCase{"BareWord", "{\"a\": off}", k_jsonc,
                  "! 1:7 a value was expected"},
        JsoncCase{"TextAfter", "{} {}", k_json, "! 1:4 text after the value"},
        JsoncCase{"ObjectNeverClosed", "\n  {\"a\": 1", k_json,
                  "! 2:3 object never closed"},
        JsoncCase{"Empty", "  ", k_json, "! 1:3 a value was expected"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Jsonc, KeepsCommentsAndWhetherEachStandsAlone) {
  auto parsed =
      parse("// top\n{\"a\": 1, // after\n/* b */ \"b\": 2}", k_jsonc);
  ASSERT_TRUE(parsed.ok());
  const auto& comments = parsed.value().comments;
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_EQ(comments[0].text, " top");
  EXPECT_TRUE(comments[0].own_line);
  EXPECT_EQ(comments[1].text, " after");
  EXPECT_FALSE(comments[1].own_line);
  EXPECT_EQ(comments[2].at.line, 3u);
  EXPECT_TRUE(comments[2].own_line);
}

TEST(Jsonc, ARepeatedKeyIsFoundAsItsLast) {
  auto parsed = parse("{\"a\": 1, \"a\": 2}", k_json);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().root.get("a")->text, "2");
  EXPECT_EQ(parsed.value().root.get("b"), nullptr);
}

TEST(Jsonc, NestingIsBounded) {
  const std::string deep(k_max_depth + 1, '[');
  EXPECT_EQ(read(deep, k_json).substr(0, 2), "! ");
  EXPECT_NE(read(deep, k_json).find("nested too deep"), std::string::npos);
  const std::string fits =
      std::string(k_max_depth, '[') + std::string(k_max_depth, ']');
  EXPECT_TRUE(parse(fits, k_json).ok());
}

struct YamlCase {
  const char* name;
  std::string_view text;
  const char* expected;
  friend void PrintTo(const YamlCase& c, std::ostream* os) { *os << c.name; }
};

class Yaml : public ::testing::TestWithParam<YamlCase> {};

TEST_P(Yaml, ReadsAsTheCoreSchemaTypes) {
  auto parsed = parse_yaml(GetParam().text);
  std::string out;
  if (parsed.ok()) {
    describe(parsed.value(), out);
  } else {
    out = "! " + std::to_string(parsed.error().at.line) + " " +
          parsed.error().message;
  }
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Yaml,
    ::testing::Values(
        YamlCase{"Scalars",
                 "a: off\nb: 0\nc: '0'\nd: [True, ~, 1.5, 0x1F, 12ab]\n",
                 "1:1{ 1:1 a=1:4'off' 2:1 b=2:4 0 3:1 c=3:4'0' 4:1 d=4:4[ 4:5 "
                 "true 4:11null 4:14 1.5 4:19 0x1F 4:25'12ab' ] }"},
        // yaml-cpp counts columns in bytes; the places count code points.
        YamlCase{"ColumnsInCodePoints", "\"é\": {b: x}\n",
                 "1:1{ 1:1 é=1:6{ 1:7 b=1:10'x' } }"},
        YamlCase{"Empty", "", "1:1null"},
        YamlCase{"NotYaml", "a: [1\n", "! 2 end of sequence flow not found"},
        // Leading NULs would make yaml-cpp read the text as UTF-32.
        YamlCase{"Nul", std::string_view("4\0\0\0\0\0\0\0[a", 11),
                 "! 1 a NUL character"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::util::jsonc
