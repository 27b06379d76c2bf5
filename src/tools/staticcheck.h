// staticcheck's linter directives, `//lint:ignore Check1,Check2 reason` and
// `//lint:file-ignore Check reason`, read as staticcheck reads them: the
// comment begins with exactly `//lint:`, its fields are split at single
// spaces, and a directive without a reason is an error that silences
// nothing. `ignore` covers only the first line of the node the comment is
// attached to (the statement a trailing one ends, or the node below one on
// lines of its own); `file-ignore`, the whole file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct LintDirective {
  bool file = false;                // file-ignore
  std::vector<std::string> checks;  // as written; globs such as SA*
  std::optional<std::string> reason;

  friend bool operator==(const LintDirective&, const LintDirective&) = default;
};

// The directive of one comment as written (`//` included). Absent for
// another command, for one without a reason, and for a check list that
// names nothing (`//lint:ignore  SA1 x`, two spaces), which matches no
// problem.
std::optional<LintDirective> parse_lint_directive(std::string_view raw);

// Whether a comment's text (after `//`) is a staticcheck directive.
bool is_lint_directive(std::string_view text);

class StaticcheckScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
