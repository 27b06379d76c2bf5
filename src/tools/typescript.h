// The TypeScript compiler's pragmas: @ts-ignore and @ts-expect-error for the
// next line, @ts-nocheck for the whole file. None names a rule; the text
// after the pragma is its justification.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The text after "@ts-nocheck" (compared case-insensitively, and followed
// by whitespace, ':' or nothing) when `text`, a line comment's body, begins
// with it after one optional '/' and whitespace, as a view into `text`;
// absent otherwise.
std::optional<std::string_view> match_nocheck(std::string_view text);

// Whether `text` (a comment body) is a @ts-nocheck, @ts-ignore or
// @ts-expect-error pragma. Looks at the whole body, whatever the comment kind.
bool is_typescript_directive(std::string_view text);

// At most one suppression per comment, in comment order, as the compiler
// reads them. @ts-nocheck counts in a line comment before the file's first
// token, unless a later `// @ts-check` there undoes it. @ts-ignore and
// @ts-expect-error count after `//` or `///` and whitespace in a line
// comment, or on the last line of a block comment, and silence the first
// line after the comment that is neither blank nor only a `//` comment.
class TypescriptScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
