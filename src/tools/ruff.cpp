#include "tools/ruff.h"

namespace hushtally::tools {

bool RuffScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Python;
}

// Placeholder until the parser lands: finds nothing.
std::vector<scan::Suppression> RuffScanner::scan(const SourceFile&) const { return {}; }

}  // namespace hushtally::tools
