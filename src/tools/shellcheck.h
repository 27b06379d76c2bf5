// ShellCheck: # shellcheck disable=... directives.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body after its #) is a shellcheck directive
// that disables something.
bool is_shellcheck_directive(std::string_view text);

class ShellcheckScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::shellcheck; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
