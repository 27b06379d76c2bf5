// PHP_CodeSniffer's annotations: `// phpcs:ignore Std.Cat.Sniff -- why`,
// `phpcs:disable` ... `phpcs:enable`, `phpcs:ignoreFile` (`@phpcs:` in a
// doc comment, any case), and the legacy `@codingStandardsIgnoreLine`,
// `...IgnoreStart` ... `...IgnoreEnd` and `...IgnoreFile` of PHPCS 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class PhpcsKind : std::uint8_t {
  ignore,
  disable,
  enable,
  ignore_file,
  legacy_start,
  legacy_end,
  legacy_line,
  legacy_file,
};

struct PhpcsDirective {
  PhpcsKind kind = PhpcsKind::ignore;
  std::vector<std::string> codes;     // as written; empty: every sniff
  std::optional<std::string> reason;  // after ` --`

  friend bool operator==(const PhpcsDirective&,
                         const PhpcsDirective&) = default;
};

// The directive a piece of a comment holds, as PHPCS reads each comment
// token (a `//` or `#` comment, one line of a block or doc comment):
// stripped of blanks, `/`, `*` and `#` around it, `phpcs:` or `@phpcs:`
// (in any case) and the keyword, or a legacy `@codingStandards...`
// annotation anywhere in it (exact case). `phpcs:set` changes a setting
// and is none.
std::optional<PhpcsDirective> parse_phpcs(std::string_view piece);

// A line of a comment that holds a directive and nothing else but code
// after it silences the next line (`ignore`; a legacy `IgnoreLine` its own
// and the next), otherwise its own. A disable opens a region up to the
// enable that names all its codes (by code or a prefix of it: standard,
// category) or enables everything, or to the file's end.
class PhpcsScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
