// ESLint: eslint-disable-next-line, eslint-disable-line and the
// eslint-disable / eslint-enable region pair, each with an optional
// comma-separated rule list and an optional justification after " -- ".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// The keywords, in the order they are tried: eslint-disable-next-line,
// eslint-disable-line, eslint-disable, eslint-enable.
enum class EslintKind : std::uint8_t {
  disable = 0,
  enable = 1,
  disable_line = 2,
  disable_next_line = 3,
};

struct EslintDirective {
  EslintKind kind = EslintKind::disable;
  std::vector<std::string> rules;  // possibly empty
  std::optional<std::string> reason;

  friend bool operator==(const EslintDirective&,
                         const EslintDirective&) = default;
};

// The directive in a comment body, if it is one. eslint-disable and
// eslint-enable count only in block comments, and an eslint-disable-line
// only in a comment on one line; rules are split at commas only, a rule in
// a pair of quotes is read without them, and one named twice counts once.
std::optional<EslintDirective> parse_eslint(std::string_view text,
                                            comments::CommentKind kind);

// Whether `text` (a comment body) is an eslint-disable-line or
// eslint-disable-next-line directive, whatever comment it came from.
bool is_eslint_directive(std::string_view text);

// Suppressions in comment order. An eslint-enable closes the open regions
// whose rules it all names; a blanket one closes every region. In the
// markup of a Vue or Svelte component the HTML comments are read as
// eslint-plugin-vue and eslint-plugin-svelte read them: the four forms in
// any comment (the line forms on one line only), rules apart by commas or
// whitespace, and a region ended by the end of the top-level Vue element
// it stands in or before (the template), or by Svelte's next <script>.
class EslintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
