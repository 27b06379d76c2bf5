// ShellCheck: # shellcheck disable=... directives. One on its own line before
// the script's first line of code covers the whole file; one further down
// covers the next line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct ShellcheckDirective {
  std::vector<std::string> rules;  // empty: every rule
  std::optional<std::string> reason;

  friend bool operator==(const ShellcheckDirective&,
                         const ShellcheckDirective&) = default;
};

// The directive in `text` (a comment body after its #): "shellcheck", then
// key=value words, with every disable= list collected (`all` anywhere means
// every rule) and other keys ignored, and an optional "# justification".
// Absent when a word has no '=', or no disable= word names anything.
std::optional<ShellcheckDirective> parse_shellcheck(std::string_view text);

// Whether `text` (a comment body after its #) is a shellcheck directive
// that disables something.
bool is_shellcheck_directive(std::string_view text);

class ShellcheckScanner final : public ToolScanner {
 public:
  // Directives in own-line # comments, in comment order.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
