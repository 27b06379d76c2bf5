// ESLint: eslint-disable-next-line, eslint-disable-line and eslint-disable/eslint-enable regions.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is an eslint-disable-line or
// eslint-disable-next-line directive.
bool is_eslint_directive(std::string_view text);

class EslintScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::eslint; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
