// The Rust compiler and clippy: #[allow(...)] and #[expect(...)] attributes.
// Reads the attributes and punctuation the lexer extracted, never comments,
// so an attribute inside a comment or a string is never seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The lints and justification of one allow/expect attribute.
struct LintAttribute {
  std::vector<std::string> rules;  // lint paths exactly as written
  std::optional<std::string> reason;

  friend bool operator==(const LintAttribute&, const LintAttribute&) = default;
};

// The text after the string literal that `text` begins with: "..." where a
// backslash takes the next character along, or r#"..."# with any number of
// '#'. Absent when `text` does not begin with a complete literal, so an
// unterminated one counts as an ordinary quote.
std::optional<std::string_view> skip_literal(std::string_view text);

// Whether `piece` names a lint: "::"-separated segments, each (after one
// leading "r#") non-empty, not starting with an ASCII digit, and made of
// alphanumeric characters and '_' only.
bool is_lint_path(std::string_view piece);

// The value of a string literal as the compiler reads it, for what reasons
// need: \n \r \t \0 become their characters, a backslash before a line end
// drops it and the indentation that follows, any other escaped character
// stands for itself, and a trailing backslash stays.
std::string resolve_escapes(std::string_view value);

// The rules and reason of an attribute whose text (between "#[" and "]") is
// allow(...) or expect(...). Absent for any other attribute, for a list
// without its closing parenthesis, and for one that names no valid lint.
std::optional<LintAttribute> parse_lint_attribute(std::string_view text);

// Where the item an outer attribute is attached to ends, for every position
// in a file's punctuation. Walking the puncts after the attribute with a
// depth: an opener goes one level deeper; ')' or ']' at depth 0 means it runs
// to the end of the file; ';' at depth 0, or '}' at depth 0 or 1, ends it on
// that line. Built in one pass, so a file with many attributed fields stays
// linear.
class ItemEnds {
 public:
  // `puncts` in text order; they must outlive this object.
  explicit ItemEnds(const std::vector<comments::Punct>& puncts);
  // The last line of the item attached to an attribute whose end (the
  // position just after its ']') is (line, column); absent when the item
  // runs to the end of the file.
  std::optional<std::uint32_t> after(std::uint32_t line,
                                     std::uint32_t column) const;

 private:
  static constexpr std::uint32_t k_open = 0;  // no end: lines start at 1
  const std::vector<comments::Punct>& puncts_;
  std::vector<std::uint32_t> ends_;  // per punct index, and one past them
};

class RustScanner final : public ToolScanner {
 public:
  // One suppression per allow/expect attribute, in attribute order: an inner
  // one covers the file, an outer one runs from the attribute to the end of
  // the item it is attached to (or to the end of the file).
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
