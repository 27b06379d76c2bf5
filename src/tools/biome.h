// Biome: biome-ignore, biome-ignore-all and biome-ignore-start/-end regions.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is a complete biome-ignore directive.
bool is_biome_directive(std::string_view text);

class BiomeScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::biome; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
