// cppcheck's inline suppressions, which it reads with --inline-suppr:
// `// cppcheck-suppress id`, `// cppcheck-suppress[id1, id2]` and the
// -file, -begin, -end and -macro forms, each in a comment of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class CppcheckKind : std::uint8_t { next, file, begin, end, macro };

struct CppcheckId {
  std::string id;
  std::string symbol;  // its symbolName=, if any

  friend bool operator==(const CppcheckId&, const CppcheckId&) = default;
};

struct CppcheckDirective {
  CppcheckKind kind = CppcheckKind::next;
  std::vector<CppcheckId> ids;
  std::optional<std::string> reason;

  friend bool operator==(const CppcheckDirective&,
                         const CppcheckDirective&) = default;
};

// The directive a comment (`raw`, markers included) holds, as cppcheck
// parses it: the word must start the comment, after nothing but slashes,
// stars, spaces and tabs (so `/** cppcheck-suppress` and text before it
// make none). The reason is what follows a `;` or a second `//`, the words
// after a word of only `+-*/%#;` (`- TODO`) or after the ids, or what
// follows the `]` of a list. A list with a word that is no id and no
// symbolName= is none.
std::optional<CppcheckDirective> parse_cppcheck(std::string_view raw);

// Whether a comment's text (after its marker) begins with the word.
bool is_cppcheck_directive(std::string_view text);

// Suppressions in comment order. One after code on its line covers that
// line (and the next, after a `{` alone on its line); one on its own line
// covers the next line with code, past blank and comment lines. -file
// covers the file, and counts only before any code; -macro is read as the
// plain form, though cppcheck applies it where the macro after it is
// expanded. A -begin covers the lines up to the -end that closes it, the
// first one whose symbolName agrees, as long as the -begin is on the line
// of the last one still open; the -end's ids are those cppcheck applies.
// An unclosed -begin, an -end that closes none and a misplaced -file
// silence nothing and are problems of the file.
class CppcheckScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
