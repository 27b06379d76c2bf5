// The Rust compiler and clippy: #[allow(...)] and #[expect(...)] attributes.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

class RustScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::rust; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
