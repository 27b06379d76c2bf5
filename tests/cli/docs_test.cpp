#include "cli/docs.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/options.h"

namespace hushtally::cli {
namespace {

// No line of the page may start a request by accident, and every option
// and value of the table is documented.
TEST(ManPage, IsRoffWithEveryOptionAndValue) {
  const std::string page = man_page();
  EXPECT_TRUE(page.starts_with(".TH HUSHTALLY 1 "));
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find('\n', start);
    const std::string line = page.substr(start, end - start);
    if (line.starts_with('.')) {
      EXPECT_TRUE(line.starts_with(".TH ") || line.starts_with(".SH ") ||
                  line == ".TP" || line == ".PP" || line == ".RS" ||
                  line == ".RE" || line.starts_with(".B "))
          << line;
    }
    EXPECT_FALSE(line.starts_with('\'')) << line;
    start = end + 1;
  }
  const auto roff_name = [](std::string_view text) {
    std::string name;
    for (const char c : text) name += c == '-' ? "\\-" : std::string(1, c);
    return name;
  };
  for (const OptionSpec& spec : k_options) {
    const std::string name = roff_name(spec.name);
    EXPECT_NE(page.find("\\fB" + name + "\\fR"), std::string::npos) << name;
    for (const ValueHelp& value : spec.values) {
      EXPECT_NE(page.find(".TP\n\\fB" + roff_name(value.name) + "\\fR\n"),
                std::string::npos)
          << value.name;
    }
  }
  // Non-ASCII punctuation goes through roff's own names.
  EXPECT_EQ(page.find("\u2014"), std::string::npos);
  EXPECT_NE(page.find("\\(em"), std::string::npos);
}

}  // namespace
}  // namespace hushtally::cli
