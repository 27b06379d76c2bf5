// Ruff: # noqa, and # ruff: noqa or # flake8: noqa for a whole file.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

class RuffScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
