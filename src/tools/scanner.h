// The one interface behind which every tool's directive scanner sits, and
// the helpers several directive parsers share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "comments/python_blocks.h"
#include "model/language.h"
#include "model/suppression.h"

namespace hushtally::tools {

// One file prepared for the scanners; read-only while they run.
struct SourceFile {
  model::NativePath native_path;
  model::SharedPath path;  // path text of native_path, for the records
  std::string_view text;   // the whole content, valid UTF-8; owned by the
                           // caller for as long as the scan of this file runs
  comments::Extraction extraction;  // views into `text`
  model::Language language = model::Language::other;
  // Whether the text holds a word of a tool that reads raw text: asked by
  // the first such scanner that runs on it, and kept for the others.
  mutable std::optional<bool> holds_raw_words;
  // Unset for a file in `language` throughout; for a part of a file in
  // another language (a component's <script>), that part of `text`, whose
  // extraction this one is, placed in the whole text.
  std::string_view part = {};

  // The text in `language`: the part, or all of it.
  std::string_view code() const { return part.data() != nullptr ? part : text; }

  // The statements of `text` read as Python, built when a scanner first
  // asks and shared by the scanners of the file (pylint, bandit and
  // coverage.py all scope by them).
  const comments::PythonBlocks& python_blocks() const {
    if (!blocks_) blocks_.emplace(text);
    return *blocks_;
  }
  // Forgets them, for a new text in the same record.
  void new_text(std::string_view content) {
    text = content;
    blocks_.reset();
  }

 private:
  mutable std::optional<comments::PythonBlocks> blocks_;
};

// What one tool found in one file: its suppressions in the tool's order,
// and the problems with its directives (a region left open), which the
// report lists as errors of the file.
struct ScanResult {
  std::vector<model::Suppression> suppressions;
  std::vector<model::ScanError> problems;
};

// A stateless scanner; the tool table holds one of each and says which
// languages it reads.
class ToolScanner {
 public:
  virtual ScanResult scan(const SourceFile& file) const = 0;

 protected:
  // Scanners are never owned through this interface, which lets the tool
  // table hold them as constants.
  constexpr ToolScanner() = default;
  ToolScanner(const ToolScanner&) = default;
  ToolScanner& operator=(const ToolScanner&) = default;
  ~ToolScanner() = default;
};

// Whether `c` is ASCII whitespace, where a parser that reads byte by byte
// splits words: no byte of a multi-byte UTF-8 sequence is.
constexpr bool is_space_byte(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Words of `text` joined by single spaces; absent when none of its
// characters is visible (util::has_visible_character).
std::optional<std::string> normalize_reason(std::string_view text);

// The rest of `text` after `keyword` when text begins with it and the next
// character, if any, is neither alphanumeric nor '-' nor '_'.
std::optional<std::string_view> strip_keyword(std::string_view text,
                                              std::string_view keyword);

// A suppression filled from a comment the common way: tool, path, line,
// end_line, column and raw from the file and the comment; the caller sets
// scope, rules, reason and suppressed.
model::Suppression suppression_from(model::Tool tool, const SourceFile& file,
                                    const comments::Comment& comment);

// In a language whose comments start with '#' (Python, shell): the number
// of the first line that is neither blank nor a comment standing on its own
// line; absent when there is none. Before that line no string or heredoc
// can be open, so a line is such a comment exactly when its first
// non-whitespace character is '#'.
std::optional<std::uint32_t> first_code_line(std::string_view text);

// A suppression filled from an attribute or annotation the same way: its
// place and its raw text.
model::Suppression suppression_from(model::Tool tool, const SourceFile& file,
                                    const comments::Attribute& attribute);

// Calls `take` with each piece of `list` split at the commas outside
// brackets and outside literals: `literal_end(list, at)` gives the offset
// just after a literal that starts at `at`, or `at` when none does there.
template <typename LiteralEnd, typename Take>
void for_each_piece(std::string_view list, LiteralEnd literal_end, Take take) {
  std::size_t depth = 0;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < list.size()) {
    if (const std::size_t end = literal_end(list, pos); end > pos) {
      pos = end;
      continue;
    }
    switch (list[pos]) {
      case '(':
      case '[':
      case '{':
        ++depth;
        break;
      case ')':
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      case ',':
        if (depth == 0) {
          take(list.substr(start, pos - start));
          start = pos + 1;
        }
        break;
      default:
        break;
    }
    ++pos;
  }
  take(list.substr(start));
}

// The common range shapes; additions saturate.
model::SuppressedRange this_line(std::uint32_t line);
model::SuppressedRange next_line(std::uint32_t end_line);
model::SuppressedRange whole_file();
model::SuppressedRange open_region(std::uint32_t line);

}  // namespace hushtally::tools
