#include "tools/resharper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> resharper(std::string_view text) {
  return describe(scan_text(ResharperScanner{}, "A.cs", text));
}

TEST(ResharperScanner, ReadsOnceAndRegions) {
  EXPECT_EQ(resharper("// ReSharper disable InconsistentNaming\n"
                      "// ReSharper disable once CheckNamespace\n"
                      "namespace a {\n"
                      "    // ReSharper disable UnusedMember.Global, "
                      "UnusedParameter.Local -- public API\n"
                      "    int x;\n"
                      "    // ReSharper enable UnusedMember.Global\n"
                      "    // ReSharper restore UnusedParameter.Local\n"
                      "    //ReSharper disable once RedundantCast: on purpose\n"
                      "    int y = (int)x; // ReSharper disable once All\n"
                      "}\n"
                      "// ReSharper restore InconsistentNaming\n"
                      "// ReSharper disable All\n"
                      "// ReSharper restore InconsistentNaming\n"),
            (std::vector<std::string>{
                "1:1 block 1..11 [InconsistentNaming]",
                "2:1 next-line 3..3 [CheckNamespace]",
                "4:5 block 4..7 [UnusedMember.Global,UnusedParameter.Local] "
                "public API",
                "8:5 next-line 9..9 [RedundantCast] on purpose",
                "9:21 next-line 10..10 [All]", "12:1 block 12.. [All]"}));
}

TEST(ResharperScanner, RestoreAllClosesEveryRegion) {
  EXPECT_EQ(
      resharper("// ReSharper disable A\n// ReSharper disable All\n"
                "// ReSharper restore All\n"),
      (std::vector<std::string>{"1:1 block 1..3 [A]", "2:1 block 2..3 [All]"}));
}

TEST(ResharperScanner, TakesSuppressMessageOfItsCategoryInTextOrder) {
  EXPECT_EQ(
      resharper("// ReSharper disable once A\n"
                "[SuppressMessage(\"ReSharper\", \"InconsistentNaming\")]"
                " // kept for the COM name\n"
                "public int B_c;\n"
                "[SuppressMessage(\"Microsoft.Design\", \"CA1\")] int d;\n"
                "// ReSharper disable once E\n"),
      (std::vector<std::string>{
          "1:1 next-line 2..2 [A]",
          "2:1 next-line 2..3 [InconsistentNaming] kept for the COM name",
          "5:1 next-line 6..6 [E]"}));
}

TEST(ResharperScanner, ReportsNothingElse) {
  EXPECT_EQ(resharper("/* ReSharper disable A */\n"
                      "// ReSharper disable\n"
                      "// ReSharperdisable A\n"
                      "// resharper disable A\n"
                      "// ReSharper suppress A\n"
                      "// see ReSharper disable A\n"
                      "string s = \"// ReSharper disable A\";\n"),
            std::vector<std::string>{});
}

TEST(ParseResharper, SplitsNamesFromTheReason) {
  EXPECT_EQ(parse_resharper(" ReSharper disable once A.B ,C because D, E"),
            (ResharperComment{
                ResharperKind::disable_once, {"A.B", "C"}, "because D, E"}));
  EXPECT_EQ(parse_resharper(" ReSharper disable oncely"),
            (ResharperComment{ResharperKind::disable, {"oncely"}, {}}));
  EXPECT_TRUE(is_resharper_directive(" ReSharper restore All"));
  EXPECT_FALSE(is_resharper_directive(" ReSharper restore"));
}

}  // namespace
}  // namespace hushtally::tools
