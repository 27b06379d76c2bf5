// SQLFluff: `-- noqa`, `-- noqa: LT01,CP02` and `-- noqa: disable=...` /
// `enable=...`, in any SQL comment, as SQLFluff's parser reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class SqlfluffKind : std::uint8_t { line, disable, enable };

struct SqlfluffDirective {
  SqlfluffKind kind = SqlfluffKind::line;
  std::vector<std::string> rules;  // empty: every rule (`all`, or none)
  // The pieces before the directive's, as SQLFluff leaves them for one.
  std::optional<std::string> reason;

  friend bool operator==(const SqlfluffDirective&,
                         const SqlfluffDirective&) = default;
};

// A comment as written: a block comment's `/*` and `*/` and a MySQL
// comment's `#` dropped, the text
// split at `--` and its last piece trimmed, which must start `noqa`:
// alone, or `:` and rules (codes, names or globs split at commas),
// `disable=` or `enable=` with rules or `all`. A bare `noqa: disable` and
// anything but `:` after `noqa` are errors to SQLFluff, and no directive;
// so is `-- noqa: LT01 -- reason`, whose last piece is the reason. The
// pieces before the directive's are its reason: `-- why -- noqa: LT01`.
std::optional<SqlfluffDirective> parse_sqlfluff(std::string_view comment);

bool is_sqlfluff_directive(std::string_view text);

// A plain `noqa` covers its line; `disable` opens a region up to an
// `enable` of its rules (`enable=all` ends them all) or the end.
class SqlfluffScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
