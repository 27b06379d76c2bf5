// SonarQube's NOSONAR marker, in a comment of any language: each line of a
// comment that holds `NOSONAR` (that exact text, anywhere in the line, as
// Sonar's analyzers match it) keeps every Sonar rule off that line. What
// follows the marker, to the end of the comment or the next line that
// holds one, is its justification.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether a comment's text (after its marker) begins with NOSONAR.
bool is_nosonar_directive(std::string_view text);

// One suppression for each comment line holding the marker, at that line:
// a one-line comment as a whole, a line of a longer one from its first
// visible character.
class SonarqubeScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
