// clang-tidy: NOLINT, NOLINTNEXTLINE and the NOLINTBEGIN ... NOLINTEND
// region, each with an optional list of checks in parentheses. clang-tidy
// looks for them in the raw text of a file, not in its comments, so one in
// a string literal or in code counts as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class NolintKind : std::uint8_t { nolint, next_line, begin, end };

// One directive as clang-tidy reads it: the word NOLINT and the letters
// right after it, which must spell one of the four kinds (case matters),
// and a list of checks when a `(` follows at once and a `)` closes it on
// the same line.
struct NolintToken {
  NolintKind kind = NolintKind::nolint;
  std::size_t offset = 0;  // of the `N`
  std::size_t end = 0;     // just after the word, or after its `)`
  // The list between the parentheses; none for every check, also when
  // the `(` is not closed on its line.
  std::optional<std::string_view> checks;

  friend bool operator==(const NolintToken&, const NolintToken&) = default;
};

// Every directive in `text`, in text order.
std::vector<NolintToken> find_nolints(std::string_view text);

// The checks a list silences, trimmed: empty items and the negative ones
// (`-check`), which clang-tidy drops, are left out.
std::vector<std::string> nolint_checks(std::string_view list);

// Whether a comment's text begins with a NOLINT directive.
bool is_clang_tidy_directive(std::string_view text);

// Suppressions in text order: NOLINT covers its line, NOLINTNEXTLINE the
// next one, a NOLINTBEGIN the lines up to the NOLINTEND that closes it. An
// END closes the innermost open BEGIN whose check list is the same (items
// compared trimmed); any other END, and a BEGIN never closed, silence
// nothing and are problems of the file, as clang-tidy reports them. A list
// that names no check silences nothing. In a comment, the rest of the
// comment's line is the directive's text and its reason.
class ClangTidyScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
