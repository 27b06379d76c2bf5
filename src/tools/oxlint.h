// oxlint: oxlint-disable-next-line, oxlint-disable-line and the
// oxlint-disable / oxlint-enable region pair, in line and block comments
// alike, each with rules separated by commas or whitespace and an optional
// description after `--` or a spaced ` - `. oxlint also honours the
// eslint-disable forms, which the ESLint scanner reports: one record stands
// for both tools.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) starts one of oxlint's own directives.
bool is_oxlint_directive(std::string_view text);

// Suppressions in comment order. A disable-line covers the comment's line
// (oxlint only what starts before the comment there), a disable-next-line
// the line after. An enable closes the regions whose rules it all names; a
// blanket region needs a blanket enable.
class OxlintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
