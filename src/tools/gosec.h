// gosec's `#nosec` annotations and `//gosec:disable` comments, read as
// gosec reads them: the tag begins the text of a comment group, or one of
// its lines (`// reason #nosec` is none); the rules are every G and three
// digits after it, up to a `--` (two dashes or more) after which the rest
// of the group is the justification; without rules it silences every one.
// It covers the group's lines and the node go/ast's comment map attaches
// the group to: a function below it whole, the statement a trailing one
// ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct NosecArguments {
  std::vector<std::string> rules;  // G101 ..., each once; empty: every rule
  std::optional<std::string> reason;

  friend bool operator==(const NosecArguments&,
                         const NosecArguments&) = default;
};

// What follows the tag, up to the end of its comment group, read for
// rules and justification.
NosecArguments parse_nosec_arguments(std::string_view arguments);

// Whether a comment's text (after its marker) begins with the tag, or is a
// //gosec:disable comment.
bool is_nosec_directive(std::string_view text);

// One suppression for each comment group that holds a directive, at the
// comment holding the first one.
class GosecScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
