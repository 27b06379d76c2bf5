#include "tools/phpcs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

PhpcsDirective with(PhpcsKind kind, std::vector<std::string> codes = {},
                    std::optional<std::string> reason = {}) {
  return {kind, std::move(codes), std::move(reason)};
}

TEST(ParsePhpcs, ReadsAnnotationsAsPhpcsDoes) {
  struct Row {
    const char* piece;
    std::optional<PhpcsDirective> expected;
  };
  const Row rows[] = {
      {"// phpcs:ignore Generic.Files.LineLength -- long URL",
       with(PhpcsKind::ignore, {"Generic.Files.LineLength"}, "long URL")},
      {"# PHPCS:Disable Std.Cat.Sniff, Other.Std ",
       with(PhpcsKind::disable, {"Std.Cat.Sniff", "Other.Std"})},
      {"* @phpcs:enable", with(PhpcsKind::enable)},
      {"/* phpcs:ignoreFile */", with(PhpcsKind::ignore_file)},
      {"// phpcs:ignore", with(PhpcsKind::ignore)},
      // PHP's empty() takes "0" for nothing.
      {"// phpcs:ignore 0", with(PhpcsKind::ignore)},
      {"// phpcs:ignore A.B,,C.D ,", with(PhpcsKind::ignore, {"A.B", "C.D"})},
      {"// phpcs:set Generic.Files.LineLength lineLimit 100", std::nullopt},
      {"// see phpcs:ignore", std::nullopt},
      {"// phpcs: ignore Foo", std::nullopt},
      // The legacy annotations: anywhere, exact case.
      {"// @codingStandardsIgnoreStart", with(PhpcsKind::legacy_start)},
      {"/* x @codingStandardsIgnoreEnd */", with(PhpcsKind::legacy_end)},
      {"// @codingStandardsIgnoreLine", with(PhpcsKind::legacy_line)},
      {"* @codingStandardsIgnoreFile", with(PhpcsKind::legacy_file)},
      {"// @codingstandardsignoreline", std::nullopt},
      {"// @codingStandardsChangeSetting A.B.C x 1", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.piece);
    EXPECT_EQ(parse_phpcs(row.piece), row.expected);
  }
}

struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class PhpcsScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PhpcsScan, PlacesAnnotations) {
  EXPECT_EQ(describe(scan_text(PhpcsScanner(), "a.php", GetParam().source)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhpcsScan,
    ::testing::Values(
        // On a line of its own (after `<?php` too) an ignore silences that
        // line and the next; after code, its own.
        ScanCase{"IgnoreOwnLineOrAfterCode",
                 "<?php // phpcs:ignore A.B -- why\n$x = 1;\n"
                 "$y = 2; // phpcs:ignore C.D\n/* phpcs:ignore */ $z = 3;\n",
                 {"1:7 next-line 1..2 [A.B] why", "3:9 line 3..3 [C.D]",
                  "4:1 line 4..4 []"}},
        ScanCase{"DisableUpToTheEnableThatCoversIt",
                 "<?php\n// phpcs:disable Std.Cat.Sniff,Other.Cat\n"
                 "// phpcs:enable Std\nx;\n// phpcs:enable Other.Cat\n"
                 "// phpcs:disable\n// phpcs:enable Std.Cat\n"
                 "// phpcs:enable\n// phpcs:disable A.B\n",
                 {"2:1 block 2..5 [Std.Cat.Sniff,Other.Cat]",
                  "6:1 block 6..8 []", "9:1 block 9.. [A.B]"}},
        ScanCase{"IgnoreFile",
                 "<?php\n$x = 1;\n// phpcs:ignoreFile -- generated\n",
                 {"3:1 file 1.. [] generated"}},
        // A doc comment is read line by line; its `/**` and `*/` are
        // tokens of their own, so a tag on their line has company.
        ScanCase{"DocCommentLines",
                 "<?php\n/**\n * @phpcs:ignore A.B\n */\nfunction f() {}\n"
                 "/** @phpcs:ignore C.D */\n$x;\n",
                 {"3:2 next-line 3..4 [A.B]", "6:1 line 6..6 [C.D]"}},
        ScanCase{
            "Legacy",
            "<?php\n// @codingStandardsIgnoreLine\n$a;\n"
            "$b; // @codingStandardsIgnoreLine\n"
            "// @codingStandardsIgnoreStart\n// @codingStandardsIgnoreLine\n"
            "// @codingStandardsIgnoreEnd\n<?php // "
            "@codingStandardsIgnoreFile\n",
            {"2:1 next-line 2..3 []", "4:5 line 4..4 []", "5:1 block 5..7 []",
             "8:7 file 1.. []"}},
        ScanCase{"NotInStringsOrHtml",
                 "// phpcs:ignore A.B\n<?php $x = '// phpcs:ignore C.D';\n"
                 "$y = <<<E\n// phpcs:disable\nE;\n",
                 {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
