#include "tools/wordwarden.h"

namespace hushtally::tools {

bool WordwardenScanner::applies(const SourceFile& file) const {
  return file.language != scan::Language::Other;
}

// Placeholder until the parser lands: finds nothing.
WordwardenResult scan_with_errors(const SourceFile&) { return {}; }

std::vector<scan::Suppression> WordwardenScanner::scan(
    const SourceFile& file) const {
  return scan_with_errors(file).suppressions;
}

}  // namespace hushtally::tools
