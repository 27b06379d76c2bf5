// coverage.py's exclusion pragmas, `# pragma: no cover` and the partial
// branch mark `# pragma: no branch`, found as coverage.py finds them: by
// its default regexes over the raw lines, strings included. An excluded
// line takes its whole statement out of measurement, and a clause header
// (or a decorator) the whole clause.
#pragma once

#include <optional>
#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class CoverageKind : std::uint8_t { no_cover, no_branch };

struct CoverageMatch {
  std::size_t start = 0;  // offset in the line of its '#'
  std::size_t end = 0;    // just after its last word
  CoverageKind kind = CoverageKind::no_cover;

  friend bool operator==(const CoverageMatch&, const CoverageMatch&) = default;
};

// The first match of `kind`'s default regex in `line` (no line feed):
// `#\s*(pragma|PRAGMA)[:\s]?\s*(no|NO)\s*(cover|COVER)`, or `branch` and
// `BRANCH` for the partial mark. Each word is all lower or all upper case,
// and nothing need follow the last (`# pragma: no covered` matches).
std::optional<CoverageMatch> match_coverage(std::string_view line,
                                            CoverageKind kind);

// Whether `text` (after a '#') begins either pragma.
bool is_coverage_directive(std::string_view text);

class CoverageScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
