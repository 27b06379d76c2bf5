// ReSharper's and Rider's suppression comments in C#, which JetBrains does
// not publish a grammar of: `// ReSharper disable once Name, Other` silences
// the next line, `// ReSharper disable Name` opens a region up to a
// `// ReSharper restore Name` (or `enable`; one left open runs to the end
// of the file), and `All` stands for every inspection. The names are the
// inspections' ids as written (`InconsistentNaming`,
// `UnusedMember.Global`); the words after the list, a leading `-` or `:`
// dropped, are the justification. Only `//` comments count, as JetBrains
// documents them. ReSharper also reads `[SuppressMessage("ReSharper",
// "Name")]` on a declaration (tools/csharp.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class ResharperKind : std::uint8_t { disable_once, disable, restore };

struct ResharperComment {
  ResharperKind kind = ResharperKind::disable;
  std::vector<std::string> names;
  std::optional<std::string> reason;

  friend bool operator==(const ResharperComment&,
                         const ResharperComment&) = default;
};

// The directive of a `//` comment's text; absent when it is none (no
// names, or another verb).
std::optional<ResharperComment> parse_resharper(std::string_view text);

// Whether `text` (a comment's text) begins a directive.
bool is_resharper_directive(std::string_view text);

class ResharperScanner final : public ToolScanner {
 public:
  // One suppression per disabling comment and per SuppressMessage of the
  // ReSharper category, in text order.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
