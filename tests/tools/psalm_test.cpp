#include "tools/psalm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

TEST(ParsePsalm, ReadsTheTagOfADocLine) {
  struct Row {
    const char* line;
    std::optional<PsalmSuppress> expected;
  };
  const Row rows[] = {
      {" * @psalm-suppress InvalidReturnType", {{{"InvalidReturnType"}, {}}}},
      {"/** @psalm-suppress A, B-c because it is */",
       {{{"A", "B-c"}, "because it is"}}},
      {"* @psalm-suppress all", {{{}, {}}}},
      {" * @psalm-suppress", std::nullopt},
      {" * @psalm-suppressed A", std::nullopt},
      {" * see @psalm-suppress A", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(parse_psalm(row.line), row.expected);
  }
}

TEST(PsalmScan, CoversWhatTheDocCommentStandsBefore) {
  EXPECT_EQ(
      describe(scan_text(
          PsalmScanner(), "a.php",
          "<?php\n/**\n * @psalm-suppress A\n * @psalm-suppress B why\n */\n"
          "function f(): int {\n  if ($x) {\n  } else {\n  }\n}\n"
          "/** @psalm-suppress C */\n$x = ['a' => function () {\n}];\n"
          "class K {\n  /** @psalm-suppress D */\n  public $p = [1,\n    2];\n"
          "  /** @psalm-suppress E */\n  #[Attr]\n  public function g() {\n"
          "    return 1;\n  }\n}\n"
          // Only doc comments.
          "// @psalm-suppress F\n/* @psalm-suppress G */\n$y;\n")),
      (std::vector<std::string>{
          "3:4 next-line 6..10 [A]", "4:4 next-line 6..10 [B] why",
          "11:5 next-line 12..13 [C]", "15:7 next-line 16..17 [D]",
          "18:7 next-line 19..22 [E]"}));
}

}  // namespace
}  // namespace hushtally::tools
