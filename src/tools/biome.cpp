#include "tools/biome.h"

namespace hushtally::tools {

bool BiomeScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::JavaScript ||
         file.language == scan::Language::TypeScript;
}

// Placeholder until the parser lands: finds nothing.
std::vector<scan::Suppression> BiomeScanner::scan(const SourceFile&) const { return {}; }

}  // namespace hushtally::tools

namespace hushtally::tools {
bool is_biome_directive(std::string_view) { return false; }
}  // namespace hushtally::tools
