// wordwarden: ignore[rule], ignore-file, ignore-block and ignore-end, written
// anywhere inside the comments of every supported language. Unlike the other
// tools it reads comments line by line, lets a justification run on over the
// following comment lines, pairs region openings with closings across the
// file, and reports the regions left open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The keywords, tried longest first so ignore-block is never read as ignore.
enum class WordwardenKind : std::uint8_t {
  ignore,        // this line, or the line after the comment
  ignore_file,   // the whole file
  ignore_block,  // opens a region for each listed rule
  ignore_end,    // closes the open regions of the listed rules
};

struct WordwardenDirective {
  WordwardenKind kind = WordwardenKind::ignore;
  std::vector<std::string> rules;  // trimmed, in order, at least one
  std::string rest;        // after the closing ']' to the end, untrimmed
  std::string raw;         // from "wordwarden" to the end, trailing
                           // whitespace removed
  std::size_t offset = 0;  // byte index of "wordwarden" in the line

  friend bool operator==(const WordwardenDirective&,
                         const WordwardenDirective&) = default;
};

// The first directive in one comment line: "wordwarden:", a keyword at a
// word boundary, then "[rules]", whitespace allowed after the colon and
// before the bracket. An occurrence that fails (no colon right after the
// word, unknown keyword, no closed bracket, no rule left) gives way to the
// next occurrence on the line.
std::optional<WordwardenDirective> parse_wordwarden(std::string_view text);

// Every directive of the file in directive order, and one problem per
// region left unclosed, in the order the regions were opened.
class WordwardenScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
