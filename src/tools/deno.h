// Deno's linter: `// deno-lint-ignore rule ...` silences the named rules on
// the next line, wherever the comment stands (after code too), and
// `// deno-lint-ignore-file [rule ...]` the whole file when it is among the
// leading comments (after a `#!` line). Rules are separated by commas or
// whitespace, and ` -- reason` ends them. Deno 2 reads only `//`
// comments, and a deno-lint-ignore without rules silences nothing.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a `//` comment body) starts a Deno directive.
bool is_deno_directive(std::string_view text);

class DenoScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
