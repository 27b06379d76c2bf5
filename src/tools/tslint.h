// TSLint: `tslint:disable` and `tslint:enable`, each alone (to the end of
// the file, or ending regions), with `-line` (the comment's lines) or
// `-next-line` (the line after it), then a colon or whitespace and rules
// separated by whitespace only (`a,b` is one rule). No rule, or `all` among
// them, means every rule; an explicit colon with no rule after it is no
// directive. TSLint has no justification syntax: every word is a rule.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) starts a TSLint directive.
bool is_tslint_directive(std::string_view text);

// Suppressions in comment order. An enable closes the regions whose rules
// it all names (a blanket region only a blanket enable); the enable-line
// and enable-next-line forms, which open a gap of one line in a region,
// close none.
class TslintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
