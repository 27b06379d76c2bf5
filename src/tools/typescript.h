// The TypeScript compiler's pragmas: @ts-ignore and @ts-expect-error for the
// next line, @ts-nocheck for the whole file. None names a rule; the text
// after the pragma is its justification.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The text after "@ts-nocheck" (compared ASCII case-insensitively, and
// followed by whitespace or nothing) when `text` begins with it, after one
// optional leading '/' and leading whitespace, as a view into `text`;
// absent otherwise.
std::optional<std::string_view> match_nocheck(std::string_view text);

// Whether `text` (a comment body) is a @ts-nocheck, @ts-ignore or
// @ts-expect-error pragma. Looks at the whole body, whatever the comment kind.
bool is_typescript_directive(std::string_view text);

// At most one suppression per comment, in comment order. @ts-nocheck counts
// in line comments only; @ts-ignore and @ts-expect-error only on the last
// line of a comment.
class TypescriptScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
