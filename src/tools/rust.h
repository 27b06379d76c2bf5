// The Rust compiler and clippy: #[allow(...)] and #[expect(...)] attributes,
// also inside #[cfg_attr(...)]. Reads the attributes and punctuation the
// lexer extracted, and the comments inside those attributes, so an
// attribute inside a comment or a string is never seen.
#pragma once

#include <cstddef>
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

// The lint `piece` names, written without whitespace: "::"-separated
// segments, each trimmed (the compiler reads `clippy :: all` as
// `clippy::all`) and then, after one leading "r#", non-empty, not starting
// with an ASCII digit, and made of alphanumeric characters and '_' only.
// Absent when `piece` names none.
std::optional<std::string> lint_path(std::string_view piece);

// The value of a string literal as the compiler reads it, for what reasons
// need: \n \r \t \0 become their characters, a backslash before a line end
// drops it and the indentation that follows, any other escaped character
// stands for itself, and a trailing backslash stays.
std::string resolve_escapes(std::string_view value);

// The rules and reason of an attribute whose text (between "[" and "]") is
// allow(...) or expect(...). Absent for any other attribute, for a list
// without its closing parenthesis, and for one that names no valid lint.
std::optional<LintAttribute> parse_lint_attribute(std::string_view text);

// How deep cfg_attrs nest before the ones inside are no longer read; real
// code nests two or three.
inline constexpr std::size_t k_max_cfg_attr_depth = 16;

// Every allow(...) and expect(...) an attribute applies, in text order: the
// attribute itself, or those a cfg_attr(PREDICATE, ATTR, ...) lists after
// its predicate, nested cfg_attrs included (up to k_max_cfg_attr_depth
// levels). `text` holds no comments.
std::vector<LintAttribute> parse_lint_attributes(std::string_view text);

class RustScanner final : public ToolScanner {
 public:
  // One suppression per allow/expect, in text order; those of one cfg_attr
  // share its position and whole text as raw. An inner attribute covers the
  // item or block it stands in (scope block), or at the top of the file the
  // whole file; an outer one runs from the attribute to the end of what it
  // stands on (see RustItems). Comments inside the attribute
  // are no part of its lint lists; an allow/expect without a reason takes
  // their words as its justification.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
