#include "util/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/failing_writer.h"

namespace hushtally::util {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlsOnly) {
  const struct {
    std::string input;
    std::string expected;
  } rows[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x00\x01\x1b\x1f", 4), "\"\\u0000\\u0001\\u001b\\u001f\""},
      {"/ \x7f \xc3\xa9 \xe2\x80\xa6", "\"/ \x7f \xc3\xa9 \xe2\x80\xa6\""},
      {"", "\"\""},
      // Longer than one block of the fast scan: escapes on either side of
      // a block's edge, and bytes above 0x7f throughout, which are plain.
      {"0123456789abcde\"\\\x1f\xff\x80\xc3\xa9 tail past the block\n",
       "\"0123456789abcde\\\"\\\\\\u001f\xff\x80\xc3\xa9 tail past the "
       "block\\n\""},
      {std::string(40, '\xe9') + '\t' + std::string(17, '\x7f'),
       '"' + std::string(40, '\xe9') + "\\t" + std::string(17, '\x7f') + '"'},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    std::string out;
    append_json_string(out, row.input);
    EXPECT_EQ(out, row.expected);
  }
}

TEST(JsonWriter, PrettyLayout) {
  StringWriter out;
  JsonWriter json(out);
  json.begin_object();
  json.key("n");
  json.number(4294967295u);
  json.key("least");
  json.signed_number(std::numeric_limits<std::int64_t>::min());
  json.key("empty");
  json.begin_array();
  json.end_array();
  json.key("list");
  json.begin_array();
  json.string("a");
  json.begin_object();
  json.key("k");
  json.null();
  json.key("yes");
  json.boolean(true);
  json.key("no");
  json.boolean(false);
  json.end_object();
  json.end_array();
  json.end_object();
  EXPECT_FALSE(json.finish());
  EXPECT_EQ(out.text(),
            "{\n"
            "  \"n\": 4294967295,\n"
            "  \"least\": -9223372036854775808,\n"
            "  \"empty\": [],\n"
            "  \"list\": [\n"
            "    \"a\",\n"
            "    {\n"
            "      \"k\": null,\n"
            "      \"yes\": true,\n"
            "      \"no\": false\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

TEST(JsonWriter, KeepsTheFirstFailureAndStopsWriting) {
  testing::FailingWriter out(1, std::errc::io_error);
  JsonWriter json(out);
  json.begin_array();
  std::size_t written = 0;
  // The cap only keeps the loop finite; the error must show up before it is reached.
  for (int i = 0; i < 100000 && !json.error(); ++i, ++written) {
    json.number(1234567);
  }
  EXPECT_EQ(json.error(), std::errc::io_error);
  EXPECT_LT(written, 100000u);
  // These later calls must not try the output again, so the count of refused writes stays at 1.
  json.number(2);
  json.end_array();
  EXPECT_EQ(json.finish(), std::errc::io_error);
  EXPECT_EQ(out.refused_writes(), 1);
  EXPECT_EQ(out.text().rfind("[\n  1234567,\n", 0), 0u);
}

}  // namespace
}  // namespace hushtally::util
