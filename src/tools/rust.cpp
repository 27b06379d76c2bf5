#include "tools/rust.h"

namespace hushtally::tools {

bool RustScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Rust;
}

// Placeholder until the parser lands: finds nothing.
std::vector<scan::Suppression> RustScanner::scan(const SourceFile&) const { return {}; }

}  // namespace hushtally::tools
