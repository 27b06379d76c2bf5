// Biome: biome-ignore (next line), biome-ignore-all (whole file) and the
// biome-ignore-start / biome-ignore-end region pair. Every form names at
// least one rule category and carries an explanation after a colon on the
// same line; a comment without both is not a directive, and neither is one
// that names a category Biome does not know.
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

// The directive in one line of a comment, if it is one: keyword,
// whitespace-separated rules, ':' and an explanation. Each line of a block
// comment is read on its own, without its leading whitespace and '*'s.
std::optional<BiomeDirective> parse_biome(std::string_view text);

// Whether `text` (a line comment's body) is a complete biome-ignore
// directive.
bool is_biome_directive(std::string_view text);

// Suppressions in comment order, one per directive line (a block comment
// can hold several). A biome-ignore silences the next line, and the rest
// of the line its comment ends on when code follows it there. A
// biome-ignore-all counts only before the file's first token. A
// biome-ignore-end closes the most recent open region that shares a rule
// with it, and only that one; a region never closed runs to the end.
class BiomeScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
