#include "tools/script_text.h"

#include "util/text.h"

namespace hushtally::tools::script {
namespace {

constexpr std::string_view k_bom = "\xEF\xBB\xBF";

// Just past the terminator that ends the line holding `from`, or the end.
std::size_t past_line(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    const std::size_t length = terminator_at(text, from);
    if (length > 0) return from + length;
    ++from;
  }
  return text.size();
}

// Where the whitespace run at `from` ends, stopping at a line terminator.
std::size_t skip_blanks(std::string_view text, std::size_t from) {
  while (from < text.size() && terminator_at(text, from) == 0) {
    std::size_t next = from;
    if (!is_whitespace(util::decode_at(text, next))) break;
    from = next;
  }
  return from;
}

}  // namespace

bool is_whitespace(char32_t c) {
  return c == 0xFEFF || (c != 0x85 && util::is_whitespace(c));
}

std::size_t terminator_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  switch (text[at]) {
    case '\n':
      return 1;
    case '\r':
      return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    case '\xE2':
      // U+2028 and U+2029.
      return text.substr(at, 2) == "\xE2\x80" && at + 2 < text.size() &&
                     (text[at + 2] == '\xA8' || text[at + 2] == '\xA9')
                 ? 3
                 : 0;
    default:
      return 0;
  }
}

std::size_t first_token(std::string_view text) {
  std::size_t i = text.starts_with(k_bom) ? k_bom.size() : 0;
  if (text.substr(i).starts_with("#!")) i = past_line(text, i);
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("//")) {
      i = past_line(text, i);
    } else if (rest.starts_with("/*")) {
      const std::size_t close = text.find("*/", i + 2);
      i = close == std::string_view::npos ? text.size() : close + 2;
    } else {
      std::size_t next = i;
      if (!is_whitespace(util::decode_at(text, next))) return i;
      i = next;
    }
  }
  return text.size();
}

std::size_t first_token_in(const SourceFile& file) {
  const std::string_view code = file.code();
  return static_cast<std::size_t>(code.data() - file.text.data()) +
         first_token(code);
}

bool holds_line_break(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (terminator_at(text, i) > 0) return true;
  }
  return false;
}

std::size_t start_of(const SourceFile& file, const comments::Comment& comment) {
  return static_cast<std::size_t>(comment.raw.data() - file.text.data());
}

std::size_t end_of(const SourceFile& file, const comments::Comment& comment) {
  return start_of(file, comment) + comment.raw.size();
}

std::optional<LineStart> Lines::after(std::size_t offset, std::uint32_t line) {
  if (offset >= break_from_ && offset <= break_at_) return break_next_;
  std::size_t i = offset;
  while (i < text_.size() && terminator_at(text_, i) == 0) ++i;
  break_from_ = offset;
  break_at_ = i;
  if (i == text_.size()) {
    break_next_ = std::nullopt;
  } else {
    const std::size_t next = i + terminator_at(text_, i);
    const bool feed = text_[next - 1] == '\n';
    break_next_ = LineStart{next, feed ? util::saturating_add(line, 1) : line};
  }
  return break_next_;
}

std::optional<std::uint32_t> Lines::first_code_line(LineStart from) {
  if (from.offset >= code_from_ && from.offset <= code_at_) return code_line_;
  code_from_ = from.offset;
  std::optional<LineStart> at = from;
  while (at) {
    const std::size_t content = skip_blanks(text_, at->offset);
    const bool blank =
        content == text_.size() || terminator_at(text_, content) > 0;
    if (!blank && text_.substr(content, 2) != "//") {
      code_at_ = at->offset;
      code_line_ = at->line;
      return code_line_;
    }
    at = after(content, at->line);
  }
  code_at_ = text_.size();
  code_line_ = std::nullopt;
  return code_line_;
}

model::SuppressedRange next_line_after(Lines& lines, const SourceFile& file,
                                       const comments::Comment& comment) {
  const std::optional<LineStart> next =
      lines.after(end_of(file, comment), comment.end_line);
  if (!next) return next_line(comment.end_line);
  return {next->line, next->line};
}

}  // namespace hushtally::tools::script
