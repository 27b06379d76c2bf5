// PMD's `// NOPMD` marker. PMD's Java grammar reads it only in `//`
// comments, anywhere in one, case-sensitively; it silences every rule on
// the comment's line (`// NOPMD CompareObjectsWithEquals` names no rule: the
// words after the marker are only the message PMD shows, its
// justification).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// The justification of the NOPMD marker in `text` (a `//` comment's text):
// the words after the marker, a leading `-` or `:` dropped; absent when
// there are none. Absent altogether when `text` holds no marker.
std::optional<std::optional<std::string>> parse_nopmd(std::string_view text);

// Whether `text` (a comment's text) begins with the marker.
bool is_pmd_directive(std::string_view text);

class PmdScanner final : public ToolScanner {
 public:
  // One suppression (scope line, every rule) per `//` comment that holds
  // the marker.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
