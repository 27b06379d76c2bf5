// Suppressions as one line of text each, so scanner tests can compare whole
// results in tables and read a failure at a glance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "tools/scanner.h"

namespace hushtally::testing {

// "mypy line 3:8 [a,b] reason=\"why\" 3..3 raw=# type: ignore[a, b]  # why":
// tool, scope, line (with "-end_line" when it differs), column, rules,
// reason ("reason=-" when absent), suppressed lines ("1.." when open-ended)
// and raw.
std::string describe(const model::Suppression& suppression);

// What `tool` finds in a file named `path` holding `text`, described;
// nothing when the tool does not read that language.
std::vector<std::string> scan_text(model::Tool tool, std::string_view path,
                                   std::string_view text);

}  // namespace hushtally::testing
