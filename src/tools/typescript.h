// The TypeScript compiler: @ts-ignore, @ts-expect-error and @ts-nocheck.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is a @ts-nocheck, @ts-ignore or
// @ts-expect-error pragma.
bool is_typescript_directive(std::string_view text);

class TypescriptScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::typescript; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
