// Pyre's suppressions: `# pyre-ignore[7]`, `# pyre-fixme[16]: reason`
// and the file-wide `# pyre-ignore-all-errors`, found as Pyre finds them:
// in the raw lines, each lower-cased, a directive counting only outside
// what the quotes on its line enclose. One on a line of its own covers
// the first line below that is not only a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class PyreKind : std::uint8_t { ignore, fixme, ignore_all };

struct PyreDirective {
  PyreKind kind = PyreKind::ignore;
  std::size_t start = 0;           // offset in the line of its '#'
  std::size_t end = 0;             // just after it and its reason
  std::vector<std::string> codes;  // empty: every error
  std::optional<std::string> reason;

  friend bool operator==(const PyreDirective&, const PyreDirective&) = default;
};

// The directive Pyre reads on `line` (no line feed), if any.
std::optional<PyreDirective> parse_pyre(std::string_view line);

// Whether `text` (after a '#') begins `pyre-ignore` or `pyre-fixme`.
bool is_pyre_directive(std::string_view text);

class PyreScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
