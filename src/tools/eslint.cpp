#include "tools/eslint.h"

namespace hushtally::tools {

bool EslintScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::JavaScript ||
         file.language == scan::Language::TypeScript;
}

// Placeholder until the parser lands: finds nothing.
std::vector<scan::Suppression> EslintScanner::scan(const SourceFile&) const { return {}; }

}  // namespace hushtally::tools

namespace hushtally::tools {
bool is_eslint_directive(std::string_view) { return false; }
}  // namespace hushtally::tools
