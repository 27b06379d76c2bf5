// Ruff: # noqa and # ruff: noqa.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

class RuffScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::ruff; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
