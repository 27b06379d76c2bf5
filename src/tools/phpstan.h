// PHPStan's comments: `@phpstan-ignore-next-line`, `@phpstan-ignore-line`
// and `@phpstan-ignore id, other.id (why)`, found anywhere in a comment or
// doc comment (exact case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class PhpstanKind : std::uint8_t { next_line, line, identifiers };

struct PhpstanDirective {
  PhpstanKind kind = PhpstanKind::identifiers;
  std::vector<std::string> identifiers;  // `@phpstan-ignore` only
  std::optional<std::string> reason;     // its parenthesised comments

  friend bool operator==(const PhpstanDirective&,
                         const PhpstanDirective&) = default;
};

// The directive in a comment's raw text: the first of the three forms
// found, in that order. `@phpstan-ignore` takes blanks and a
// comma-separated list of identifiers (`argument.type`), each with an
// optional `(comment)`, parentheses nesting, up to the comment's end, its
// `*/` or a line's end; a list PHPStan cannot parse is none.
std::optional<PhpstanDirective> parse_phpstan(std::string_view raw);

// `-next-line` silences the line after the comment, `-line` the comment's
// last line. `@phpstan-ignore` after code silences its line; else the
// line of the next code when that is the very next line, or the comment's
// last line.
class PhpstanScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
