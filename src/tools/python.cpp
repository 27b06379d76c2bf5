#include "tools/python.h"

namespace hushtally::tools {

bool is_ruff_directive(std::string_view) { return false; }
bool is_mypy_directive(std::string_view) { return false; }

bool MypyScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Python;
}
bool PyrightScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Python;
}
bool TyScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Python;
}

// Placeholders until the parsers land: they find nothing.
std::vector<scan::Suppression> MypyScanner::scan(const SourceFile&) const {
  return {};
}
std::vector<scan::Suppression> PyrightScanner::scan(const SourceFile&) const {
  return {};
}
std::vector<scan::Suppression> TyScanner::scan(const SourceFile&) const {
  return {};
}

}  // namespace hushtally::tools
