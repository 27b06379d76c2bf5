// hadolint: `# hadolint ignore=DL3008,SC2086` pragmas in Dockerfile comment
// lines, as hadolint's parser reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class HadolintScope : std::uint8_t {
  next,    // ignore=: the instruction on the next line
  global,  // global ignore=: the whole file
  stage,   // stage ignore=: the build stage whose FROM follows
};

struct HadolintPragma {
  HadolintScope scope = HadolintScope::next;
  std::vector<std::string> rules;  // at least one
  std::optional<std::string> reason;

  friend bool operator==(const HadolintPragma&,
                         const HadolintPragma&) = default;
};

// The pragma that a comment's text (after its `#`) is as a whole: blanks,
// `hadolint`, blanks, `ignore`, `global ignore` or `stage ignore`, `=`,
// rules of the characters D, L, S, C and digits split at commas (blanks
// around them allowed), then blanks and an optional `# reason`. Anything
// else, such as a rule of other characters, makes it no pragma.
std::optional<HadolintPragma> parse_hadolint(std::string_view text);

// Whether a comment's text is a hadolint pragma.
bool is_hadolint_directive(std::string_view text);

// `ignore=` covers the instruction that starts on the next line, all its
// lines; `global` the file; `stage` from its line to the end of the stage
// whose FROM comes next.
class HadolintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
