// yamllint: `# yamllint disable`, `disable-line`, `disable-file` and
// `enable`, each with `rule:NAME` words, written exactly as yamllint's
// expressions require.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class YamllintKind : std::uint8_t { disable, disable_line, enable };

struct YamllintDirective {
  YamllintKind kind = YamllintKind::disable;
  std::vector<std::string> rules;  // empty: every rule

  friend bool operator==(const YamllintDirective&,
                         const YamllintDirective&) = default;
};

// A comment as written (from its `#`): `# yamllint ` and a kind, then
// ` rule:NAME` words and trailing whitespace only. One space each, no
// other text: a comment that adds a reason is no directive to yamllint.
std::optional<YamllintDirective> parse_yamllint(std::string_view comment);

bool is_yamllint_directive(std::string_view text);

// `disable` opens a region up to an `enable` of its rules (one of every
// rule ends all), or the end; `disable-line` covers its line after YAML,
// the next line on a line of its own; `# yamllint disable-file` counts as
// the whole first line of the file (blanks allowed after the `#`).
class YamllintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
