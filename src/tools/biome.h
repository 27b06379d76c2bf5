// Biome: biome-ignore (next line), biome-ignore-all (whole file) and the
// biome-ignore-start / biome-ignore-end region pair. Every form names at
// least one rule and carries an explanation after a colon; a comment without
// both is not a directive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The keywords, in the order they are tried: biome-ignore-start,
// biome-ignore-end, biome-ignore-all, biome-ignore.
enum class BiomeKind : std::uint8_t { ignore = 0, all = 1, start = 2, end = 3 };

struct BiomeDirective {
  BiomeKind kind = BiomeKind::ignore;
  std::vector<std::string> rules;  // as written, at least one
  // Normalized; absent when it shows nothing or is Biome's own placeholder
  // "<explanation>", which Biome warns about: the directive still holds.
  std::optional<std::string> reason;

  friend bool operator==(const BiomeDirective&,
                         const BiomeDirective&) = default;
};

// The directive in a comment body (line and block comments alike), if it is
// one: keyword, whitespace-separated rules, ':' and an explanation.
std::optional<BiomeDirective> parse_biome(std::string_view text);

// Whether `text` (a comment body) is a complete biome-ignore directive.
bool is_biome_directive(std::string_view text);

// Suppressions in comment order. A biome-ignore-end closes the most recent
// open region that shares a rule with it, and only that one.
class BiomeScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
