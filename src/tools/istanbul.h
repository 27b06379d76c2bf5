// istanbul (nyc, babel-plugin-istanbul, Jest's coverage): a comment whose
// text starts with `istanbul ignore next`, `if` or `else` (words apart by
// any whitespace, the kind a whole word) leaves out of coverage the node
// it leads; `istanbul ignore file`, in any comment, the whole file. What
// follows the kind is free text, by convention a reason after a colon
// (`/* istanbul ignore next: paranoid check */`).
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) is an istanbul hint.
bool is_istanbul_directive(std::string_view text);

// Suppressions in comment order, each of every measure. The node is found from
// the punctuation (tools/nodes.h): for `if` and `else` the whole `if` statement
// the comment leads, of which istanbul leaves out only the branch.
class IstanbulScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
