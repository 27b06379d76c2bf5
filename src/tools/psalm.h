// Psalm's `@psalm-suppress IssueType, Other description` tags, which it
// reads in doc comments (`/** */`) only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct PsalmSuppress {
  std::vector<std::string> issues;    // as written; empty for `all`
  std::optional<std::string> reason;  // the rest of the tag's line

  friend bool operator==(const PsalmSuppress&, const PsalmSuppress&) = default;
};

// The tag on one line of a doc comment (its `/**` or `*` before it): blanks,
// the issue names split at commas, and free text after them.
std::optional<PsalmSuppress> parse_psalm(std::string_view line);

// Each tag silences the declaration or statement the doc comment stands
// before, from its first line to its last: a function, class or property
// whole, a statement to its `;`.
class PsalmScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
