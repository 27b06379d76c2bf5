#include "tools/sorbet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

// Sorbet's own cases (core/test/core_test.cc) with the levels that switch
// checking off, and where the search finds its sigil.
TEST(SorbetScan, ReportsAnIgnoredFileWhereverTheFirstSigilIs) {
  struct Row {
    const char* text;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"# typed: ignore\nx = 1\n", {"1:1 file 1.. []"}},
      {"#    typed:      ignore\r\n", {"1:1 file 1.. []"}},
      // Raw text: after code and in a string too.
      {"x = 1 # typed: ignore\n", {"1:7 file 1.. []"}},
      {"s = \"# typed: ignore \" + x\n", {"1:6 file 1.. []"}},
      {"s = \"# typed: ignore\"\n", {}},
      // An invalid word is skipped; the first valid level decides.
      {"# typed: lax\n# typed: ignore\n", {"2:1 file 1.. []"}},
      {"not a typed: sigil\n# typed: ignore\n", {"2:1 file 1.. []"}},
      {"# typed: true\n# typed: ignore\n", {}},
      {"# typed: false\n", {}},
      {"# typed: strict\n", {}},
      {"typed: ignore\n", {}},
      {"# @typed\n", {}},
      {"# typed: ignored\n", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(describe(scan_text(SorbetScanner(), "a.rb", row.text)),
              row.expected);
  }
}

}  // namespace
}  // namespace hushtally::tools
