// RuboCop's directive comments, `# rubocop:disable Dept/Cop, Other -- why`
// and its modes (todo, enable, disable-next, todo-next, push, pop), and
// Standard Ruby's `# standard:...` ones, which take the same shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class RubocopMode : std::uint8_t {
  disable,  // and todo, its alias for what is to be revisited
  enable,
  disable_next,  // and todo-next
  push,
  pop,
};

struct RubocopDirective {
  RubocopMode mode = RubocopMode::disable;
  // As written; empty for `all` (every cop) and for push and pop.
  std::vector<std::string> cops;
  // push: the cops it disables (`-Name`) and enables (`+Name`).
  std::vector<std::string> push_disables;
  std::vector<std::string> push_enables;
  std::optional<std::string> reason;  // after `--`
  // Other text of the comment comes before it (`# note # rubocop:...`):
  // it covers its own line only.
  bool after_text = false;

  friend bool operator==(const RubocopDirective&,
                         const RubocopDirective&) = default;
};

// The directive in a comment's raw text whose marker word is `prefix`
// ("rubocop", "standard"), as RuboCop's pattern finds it anywhere in the
// comment: `#`, the word, `:` and the mode (blanks allowed between), then
// blanks and `all` or a comma-separated list of names
// (`Dept/Cop`, `Cop`, `Dept`); push takes `+Name`/`-Name` words instead,
// and pop nothing. A directive after nothing but `#` and blanks is
// commented out, and none.
std::optional<RubocopDirective> parse_rubocop(std::string_view raw,
                                              std::string_view prefix);

// Own-line disable and todo open a region up to the own-line enable that
// names all its cops (by name, department or `all`), or to the file's end;
// push and pop save and restore what is disabled. A directive after code
// or other comment text covers its line; disable-next the statement after
// it, over other comment lines, up to a blank line.
class RubocopScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

// The same for `# standard:disable ...`, whose regions only its own
// enables close.
class StandardScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
