#include "tools/phpstan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

TEST(ParsePhpstan, ReadsTheIdentifierList) {
  struct Row {
    const char* raw;
    std::optional<PhpstanDirective> expected;
  };
  const Row rows[] = {
      {"// @phpstan-ignore-next-line", {{PhpstanKind::next_line, {}, {}}}},
      {"/* @phpstan-ignore-line */", {{PhpstanKind::line, {}, {}}}},
      {"// @phpstan-ignore variable.undefined",
       {{PhpstanKind::identifiers, {"variable.undefined"}, {}}}},
      {"// @phpstan-ignore variable.undefined, variable.undefined",
       {{PhpstanKind::identifiers,
         {"variable.undefined", "variable.undefined"},
         {}}}},
      {"// @phpstan-ignore argument.type (reason (nested) here), a.b",
       {{PhpstanKind::identifiers,
         {"argument.type", "a.b"},
         "reason (nested) here"}}},
      {"/** @phpstan-ignore return.type */",
       {{PhpstanKind::identifiers, {"return.type"}, {}}}},
      // What PHPStan cannot parse ignores nothing.
      {"// @phpstan-ignore", std::nullopt},
      {"// @phpstan-ignore argument.type (unclosed", std::nullopt},
      {"// @phpstan-ignore a.b c.d", std::nullopt},
      {"// @phpstan-ignore a.", std::nullopt},
      {"// @phpstan-ignore-error a.b", std::nullopt},
      {"// @PHPStan-ignore-line", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(parse_phpstan(row.raw), row.expected);
  }
}

TEST(PhpstanScan, PlacesEachForm) {
  EXPECT_EQ(
      describe(scan_text(PhpstanScanner(), "a.php",
                         "<?php\n// @phpstan-ignore-next-line\n$a;\n"
                         "$b; // @phpstan-ignore-line\n"
                         "/**\n * @phpstan-ignore-next-line\n */\n$c;\n"
                         // After code: its line; else the next line when code
                         // starts there, or the comment's last line.
                         "echo $foo; // @phpstan-ignore variable.undefined\n"
                         "// @phpstan-ignore argument.type (why)\nf($x);\n"
                         "// @phpstan-ignore a.b\n\n$d;\n")),
      (std::vector<std::string>{"2:1 next-line 3..3 []", "4:5 line 4..4 []",
                                "5:1 next-line 8..8 []",
                                "9:12 line 9..9 [variable.undefined]",
                                "10:1 next-line 11..11 [argument.type] why",
                                "12:1 line 12..12 [a.b]"}));
}

}  // namespace
}  // namespace hushtally::tools
