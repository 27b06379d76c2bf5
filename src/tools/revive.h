// revive's comment directives, read with its own pattern:
// `//revive:disable[-line|-next-line][:rule1,rule2] [reason]` and
// `//revive:enable[:rules]` (no space after the colon, rules without
// spaces, a reason after a space). Their line is the last line of the
// comment group they stand in: `disable` runs from there to the `enable`
// that names its rules (or all of them) or to the end of the file,
// `-line` covers that line, `-next-line` the line after it. No rules: every
// rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct ReviveDirective {
  enum class Reach : std::uint8_t { region, line, next_line };
  bool enable = false;
  Reach reach = Reach::region;
  std::vector<std::string> rules = {};  // empty: every rule
  std::optional<std::string> reason = {};

  friend bool operator==(const ReviveDirective&,
                         const ReviveDirective&) = default;
};

// The directive of one comment as written (`//` included), if it is one.
std::optional<ReviveDirective> parse_revive(std::string_view raw);

// Whether a comment's text (after `//`) is a revive directive.
bool is_revive_directive(std::string_view text);

class ReviveScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
