#include "tools/deno.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> scan_ts(std::string_view text) {
  return describe(scan_text(DenoScanner(), "mod.ts", text));
}

// From deno_lint's own tests (ignore_directives.rs), and what Deno 2.9
// does with them: the next physical line, even after code or a blank line.
TEST(DenoScanner, IgnoresTheNextLineWhereverTheCommentStands) {
  EXPECT_THAT(
      scan_ts("// deno-lint-ignore no-explicit-any no-empty no-debugger\n"
              "x;\n"
              "// deno-lint-ignore no-explicit-any,no-empty,no-debugger\n"
              "foo(); // deno-lint-ignore no-debugger -- trailing\n"
              "debugger;\n"
              "//deno-lint-ignore no-debugger\n"
              "\n"),
      ElementsAre("1:1 next-line 2..2 [no-explicit-any,no-empty,no-debugger]",
                  "3:1 next-line 4..4 [no-explicit-any,no-empty,no-debugger]",
                  "4:8 next-line 5..5 [no-debugger] trailing",
                  "6:1 next-line 7..7 [no-debugger]"));
}

TEST(DenoScanner, FileIgnoreCountsOnlyAmongTheLeadingComments) {
  EXPECT_THAT(
      scan_ts("#!/usr/bin/env -S deno run\n"
              "/** header */\n"
              "// deno-lint-ignore-file foo -- reason for ignoring\n"
              "// deno-lint-ignore-file\n"
              "x;\n"
              "// deno-lint-ignore-file bar\n"),
      ElementsAre("3:1 file 1.. [foo] reason for ignoring", "4:1 file 1.. []"));
}

// Deno 2.9 reads no block comment, and a bare line ignore silences
// nothing; a word that only starts like the directive is no directive.
TEST(DenoScanner, LeavesWhatDenoDoesNotHonour) {
  EXPECT_THAT(scan_ts("/* deno-lint-ignore-file */\n"
                      "/* deno-lint-ignore no-debugger */\n"
                      "// deno-lint-ignore\n"
                      "// not-deno-lint-ignore no-explicit-any\n"
                      "// deno-lint-ignores x\n"
                      "const s = '// deno-lint-ignore x';\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
