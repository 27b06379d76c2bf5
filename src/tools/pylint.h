// pylint's message control: `# pylint: disable=a,b`, `disable-next=`,
// `enable=`, `skip-file`, each read as pylint reads a comment token and
// scoped as pylint scopes it: a trailing disable covers its line, one on a
// line of its own runs to the end of the block it stands in (an enable of
// its messages there ends it sooner), and skip-file or `disable=all`
// covers the whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class PylintAction : std::uint8_t { disable, disable_next, enable, skip };

struct PylintPragma {
  PylintAction action = PylintAction::disable;
  std::vector<std::string> messages;  // as written; empty for skip

  friend bool operator==(const PylintPragma&, const PylintPragma&) = default;
};

struct PylintDirective {
  std::size_t start = 0;  // offset in the comment of the '#' it starts at
  std::size_t end = 0;    // just after its pragma text
  // The actions pylint applies, in order: those read before a malformed
  // one, which pylint rejects with the rest of the comment. A skip ends
  // the list, as it ends pylint's reading of the file.
  std::vector<PylintPragma> pragmas;
  std::optional<std::string> reason;  // after the ';' or '#' that ends it

  friend bool operator==(const PylintDirective&,
                         const PylintDirective&) = default;
};

// The pragma in one comment (its raw text, from its '#'), found as
// pylint's OPTION_RGX finds it: the `pylint:` (after a word boundary)
// that follows the last '#' after the first one to have one, else the
// first; its text runs to the next ';', '#' or the end. Absent when there
// is none, or when no action in it applies.
std::optional<PylintDirective> parse_pylint(std::string_view raw);

// Whether `text` (after a '#') begins a pylint pragma: `pylint:` after
// optional whitespace.
bool is_pylint_directive(std::string_view text);

class PylintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
