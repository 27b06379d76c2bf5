// Semgrep: `nosemgrep` (or `nosem`) in the raw text of any file, as
// Semgrep's own expressions find it: a space right before it, letters in
// any case, and `: rule-id, other-id` (or `=`) after it.
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

// On a line with nothing but non-alphanumeric characters before it the
// marker covers its own line and the next (the match below); after code,
// its own line. Each id keeps its first word, quotes removed; the other
// words are the reason. Without ids (none written, or a separator right
// after the colon) it silences every rule.
class SemgrepScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
