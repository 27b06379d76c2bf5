// wordwarden: ignore[rule], ignore-file, ignore-block and ignore-end in any comment.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct WordwardenResult {
  std::vector<scan::Suppression> suppressions;
  std::vector<scan::ScanError> errors;  // one per region left unclosed
};

// Every wordwarden directive of the file and the problems found with them.
// The scan pipeline calls this instead of WordwardenScanner::scan, which
// drops the errors.
WordwardenResult scan_with_errors(const SourceFile& file);

class WordwardenScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::wordwarden; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
