// Prettier: a comment whose text is `prettier-ignore` and nothing else
// leaves the next node as written: `// prettier-ignore` in script (and
// `{/* prettier-ignore */}` in JSX), `/* prettier-ignore */` in style
// sheets (`//` in SCSS and Less), `# prettier-ignore` in YAML (the node on
// the next line) and `<!-- prettier-ignore -->` in a component's markup,
// where `<!-- prettier-ignore-attribute [names] -->` keeps the next
// element's attributes (those named, or all).
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is a Prettier directive.
bool is_prettier_directive(std::string_view text);

class PrettierScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
