// golangci-lint's //nolint directives, read as its nolint filter reads
// them (which accepts more than its documentation calls valid): `//nolint`
// and `// nolint` silence every linter, `//nolint:a,b // why` the linters
// named, and `//nolint:all` (or `all` among the names) every one. A
// trailing one covers its comment group's lines; one on lines of its own
// also covers the node that begins right below it in its column, the whole
// file when that node is the `package` clause.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct NolintDirective {
  std::vector<std::string> linters;   // as written, trimmed; empty: every one
  std::optional<std::string> reason;  // after a `//` that follows

  friend bool operator==(const NolintDirective&,
                         const NolintDirective&) = default;
};

// The directive in one comment as written (`//` included): after every
// leading '/' and space, `nolint` followed by nothing, a space or a colon
// (case-sensitive, so a block comment never holds one). Absent too for a
// list that names no linter (`//nolint:`), which silences nothing.
std::optional<NolintDirective> parse_nolint(std::string_view raw);

// Whether a comment's text (after `//`) holds a //nolint directive.
bool is_nolint_directive(std::string_view text);

class GolangciScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
