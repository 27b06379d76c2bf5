// The Svelte compiler's warnings: `<!-- svelte-ignore code ... -->` in the
// markup silences them on the node that follows (and all inside it), after
// other comments and text; `// svelte-ignore code` (or a block comment) in a
// script, on the statement it leads. In runes mode codes are separated by
// commas and the words after the last one are prose; in legacy mode every
// word is a code. A component is in runes mode when it uses a rune
// (`$state(`, `$props(`, ...) or `<svelte:options runes>` says so.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is a svelte-ignore directive.
bool is_svelte_directive(std::string_view text);

class SvelteScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
