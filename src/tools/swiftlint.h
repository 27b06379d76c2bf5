// SwiftLint's commands, as its CommandVisitor reads them: in a `//`
// comment (not a `///` doc comment, not a block comment), from the first
// `swiftlint:` anywhere in it, `swiftlint:ACTION[:MODIFIER] rules [- why]`.
// The action is `disable` or `enable`, the modifier `previous`, `this` or
// `next` (case-sensitive; any other, an empty one or no rule makes the
// command invalid, and SwiftLint ignores it); the rules are the words up to
// ` - ` (whitespace-separated, `all` for every rule, a `*/` dropped), and
// the text after ` - ` is the justification. `disable` opens a region up to
// an `enable` of its rules (or of `all`), or the end of the file; `:next`,
// `:this` and `:previous` silence the next line, the comment's own and the
// one before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class SwiftlintModifier : std::uint8_t { none, previous, this_line, next };

struct SwiftlintCommand {
  bool disable = true;
  SwiftlintModifier modifier = SwiftlintModifier::none;
  std::vector<std::string> rules;
  std::optional<std::string> reason;

  friend bool operator==(const SwiftlintCommand&,
                         const SwiftlintCommand&) = default;
};

// The valid command of a `//` comment's text, if it holds one.
std::optional<SwiftlintCommand> parse_swiftlint(std::string_view text);

// Whether `text` (a comment's text) begins with a command.
bool is_swiftlint_directive(std::string_view text);

class SwiftlintScanner final : public ToolScanner {
 public:
  // One suppression per disabling command, in text order.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
