#include "report/checkstyle.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failing_writer.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;

// The renderer's result tests false on success, so a failed render is recorded here and the caller
// still gets the text to compare.
std::string rendered(const model::Report& report,
                     const Locations& locations = {}) {
  util::StringWriter out;
  EXPECT_FALSE(render_checkstyle(report, locations, out));
  return out.text();
}

Suppression at(std::string path, std::uint32_t line) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.column = 4;
  return s;
}

const std::string k_head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<checkstyle "
    "version=\"4.3\">\n";

TEST(RenderCheckstyle, GroupsRunsOfOneFileAndListsErrorsAfter) {
  model::Report report;
  report.ignores = {at("a.py", 1), at("a.py", 9), at("b.rs", 2)};
  report.ignores[1].reason = "ok";
  report.ignores[2].tool = tools::tool_id("rust");
  report.ignores[2].rules = {"dead_code"};
  report.errors = {{"bad.py", "stream did not contain valid UTF-8"}};
  EXPECT_EQ(
      rendered(report, Locations("/repo", "sub")),
      k_head +
          "  <file name=\"sub/a.py\">\n"
          "    <error line=\"1\" column=\"4\" severity=\"warning\" "
          "message=\"ruff suppresses E501 with no justification.\" "
          "source=\"hushtally.ruff\"/>\n"
          "    <error line=\"9\" column=\"4\" severity=\"info\" "
          "message=\"ruff suppresses E501, justified as &quot;ok&quot;.\" "
          "source=\"hushtally.ruff\"/>\n"
          "  </file>\n"
          "  <file name=\"sub/b.rs\">\n"
          "    <error line=\"2\" column=\"4\" severity=\"warning\" "
          "message=\"rust suppresses dead_code with no justification.\" "
          "source=\"hushtally.rust\"/>\n"
          "  </file>\n"
          "  <file name=\"sub/bad.py\">\n"
          "    <error severity=\"error\" message=\"could not be scanned: "
          "stream did not contain valid UTF-8\" source=\"hushtally\"/>\n"
          "  </file>\n"
          "</checkstyle>\n");
  EXPECT_EQ(rendered({}), k_head + "</checkstyle>\n");
}

TEST(XmlAttribute, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  // Tab, line feed and carriage return become character references because a parser turns raw ones
  // in an attribute into spaces. Controls and noncharacters become U+FFFD, and a U+FFFD already in
  // the input passes unchanged. Text that looks escaped is escaped again, so "&amp;" gives
  // "&amp;amp;" and reads back as it was.
  const struct {
    const char* input;
    const char* expected;
  } rows[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"t\tl\nc\r", "t&#9;l&#10;c&#13;"},
      {"nul\x01 esc\x1b del\x7f",
       "nul\xef\xbf\xbd esc\xef\xbf\xbd del\xef\xbf\xbd"},
      {"c1\xc2\x85 end", "c1\xef\xbf\xbd end"},
      {"nonchar\xef\xbf\xbe\xef\xbf\xbf ok\xef\xbf\xbd",
       "nonchar\xef\xbf\xbd\xef\xbf\xbd ok\xef\xbf\xbd"},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
      {"]]> &amp;", "]]&gt; &amp;amp;"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(escape_xml_attribute(row.input), row.expected);
  }
}

// XML 1.0's Char production, less what a parser would normalise away.
bool is_xml_attribute_char(char32_t c) {
  // Raw '>' and the apostrophe pass, since both are legal in a double-quoted attribute. There is
  // no upper limit here, because the caller first checks that the text is valid UTF-8.
  return c >= 0x20 && c != '<' && c != '&' && c != '"' &&
         (c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000);
}

// Every code point around the edges XML cares about comes out as allowed
// characters, or as an entity or character reference.
TEST(XmlAttribute, NothingXmlForbidsGetsThrough) {
  std::string text;
  for (char32_t c = 0; c < 0x2000; ++c) util::append_utf8(text, c);
  for (char32_t c = 0xD000; c < 0xD800; ++c) util::append_utf8(text, c);
  // The surrogates from 0xD800 to 0xDFFF are left out because UTF-8 cannot encode them. This range
  // runs past 0xFFFF to take in the noncharacters 0xFFFE and 0xFFFF and the first four-byte
  // characters.
  for (char32_t c = 0xE000; c < 0x10100; ++c) util::append_utf8(text, c);
  const std::string escaped = escape_xml_attribute(text);
  ASSERT_TRUE(util::is_valid_utf8(escaped));
  for (std::size_t at = 0; at < escaped.size();) {
    const std::size_t start = at;
    // Decoding moves the index past the character, which is what advances the loop, so the first
    // byte's offset is kept in start.
    const char32_t c = util::decode_at(escaped, at);
    if (c == '&') {
      const std::size_t end = escaped.find(';', start);
      ASSERT_NE(end, std::string::npos);
      // The slice includes both ends: for "&lt;" starting at 5 the semicolon is at 8, and 8 + 1 -
      // 5 gives the four characters.
      const std::string entity = escaped.substr(start, end + 1 - start);
      EXPECT_TRUE(entity == "&amp;" || entity == "&lt;" || entity == "&gt;" ||
                  entity == "&quot;" || entity == "&apos;" ||
                  entity == "&#9;" || entity == "&#10;" || entity == "&#13;")
          << entity;
      at = end + 1;
      continue;
    }
    // XML 1.0 allows 0x7F to 0x9F, but the escaper replaces them, so the check is stricter than
    // the standard here.
    EXPECT_TRUE(is_xml_attribute_char(c) && !(c >= 0x7F && c <= 0x9F))
        << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(RenderCheckstyle, ReturnsTheWriteFailure) {
  model::Report report;
  report.ignores = {at("a.py", 1)};
  // A count of 0 makes the writer refuse the very first write.
  testing::FailingWriter out(0, std::errc::io_error);
  EXPECT_EQ(render_checkstyle(report, Locations(), out), std::errc::io_error);
}

}  // namespace
}  // namespace hushtally::report
