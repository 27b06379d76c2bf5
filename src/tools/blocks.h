// The blocks of infrastructure files that the security scanners' markers
// reach: HCL's brace pairs, a YAML node by its indentation, a YAML
// document between its `---` lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"

namespace hushtally::tools {

// The brace pairs of an HCL file, from its puncts.
class BraceBlocks {
 public:
  explicit BraceBlocks(const std::vector<comments::Punct>& puncts);

  // The last line of the blocks whose `{` stands on `line`, the greatest if
  // several do (none closed: the end of the file); none when none opens
  // there.
  std::optional<model::SuppressedRange> opening_on(std::uint32_t line) const;

  // The outermost block whose `{` stands on a line before `line` and whose
  // `}` on a line after it, from its first line to its last.
  std::optional<model::SuppressedRange> around(std::uint32_t line) const;

 private:
  struct Pair {
    std::uint32_t open = 1;
    std::optional<std::uint32_t> close;  // none: never closed
    bool top = false;                    // in no other pair
  };
  std::vector<Pair> pairs_;  // in the order their `{` come
};

// The YAML node that starts on `line`: that line, and after it the lines
// that are blank or indented further (the last of those that is not
// blank).
model::SuppressedRange indented_block(std::string_view text,
                                      std::uint32_t line);

// The YAML document `line` is in: from the line after the `---` (or `...`)
// before it to the line before the next one, or the text's ends.
model::SuppressedRange yaml_document(std::string_view text, std::uint32_t line);

}  // namespace hushtally::tools
