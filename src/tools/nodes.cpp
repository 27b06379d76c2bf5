#include "tools/nodes.h"

#include <string_view>

#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_npos = std::string_view::npos;

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && util::starts_with_ascii_ci(a, b);
}

// A walk forward through text[pos, end), counting line feeds.
class Walk {
 public:
  Walk(std::string_view text, std::size_t pos, std::size_t end,
       std::uint32_t line)
      : text_(text), pos_(pos), end_(end), line_(line) {}

  bool done() const { return pos_ >= end_; }
  char at() const { return text_[pos_]; }
  char peek(std::size_t ahead = 1) const {
    return pos_ + ahead < end_ ? text_[pos_ + ahead] : '\0';
  }
  std::size_t pos() const { return pos_; }
  std::uint32_t line() const { return line_; }

  void step() {
    if (text_[pos_] == '\n') line_ = util::saturating_add(line_, 1);
    ++pos_;
  }
  // Up to `to` (at most the end), counting the line feeds passed.
  void go_to(std::size_t to) {
    to = std::min(to, end_);
    while (pos_ < to) step();
  }
  void past(std::string_view closer) {
    const std::size_t at = text_.substr(0, end_).find(closer, pos_);
    go_to(at == k_npos ? end_ : at + closer.size());
  }
  // A '...' or "..." string at the cursor; it ends at a line feed too.
  void string() {
    const char quote = at();
    step();
    while (!done() && at() != quote && at() != '\n') {
      if (at() == '\\') step();
      if (!done()) step();
    }
    if (!done() && at() == quote) step();
  }
  // A template literal at the cursor, its substitutions' braces nested.
  void template_literal() {
    step();
    std::size_t braces = 0;
    while (!done()) {
      const char c = at();
      if (c == '\\') {
        step();
        if (!done()) step();
        continue;
      }
      if (braces == 0 && c == '`') {
        step();
        return;
      }
      if (c == '$' && peek() == '{') {
        ++braces;
        step();
      } else if (c == '}' && braces > 0) {
        --braces;
      }
      step();
    }
  }
  // Whether a comment starts at the cursor, in script or style syntax.
  bool at_comment(bool line_comments) const {
    return at() == '/' && (peek() == '*' || (line_comments && peek() == '/'));
  }
  void comment() {
    if (peek() == '*') {
      past("*/");
    } else {
      while (!done() && at() != '\n') step();
    }
  }
  // Whitespace and comments (HTML ones, and in script and style `/*` and
  // `//` ones); false at the end.
  bool trivia(bool slash_comments) {
    while (!done()) {
      if (is_space_byte(at())) {
        step();
      } else if (slash_comments && at_comment(true)) {
        comment();
      } else if (at() == '<' && text_.substr(pos_, 4) == "<!--") {
        past("-->");
      } else {
        return true;
      }
    }
    return false;
  }
  // A `{...}` at the cursor (a component's expression), its braces nested
  // and its strings passed over.
  void braces() {
    std::size_t depth = 0;
    while (!done()) {
      const char c = at();
      if (c == '"' || c == '\'' || c == '`') {
        const char quote = c;
        step();
        while (!done() && at() != quote) {
          if (at() == '\\') step();
          if (!done()) step();
        }
        if (!done()) step();
        continue;
      }
      step();
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) return;
    }
  }
  std::string_view word() const {
    std::size_t k = pos_;
    while (k < end_ && is_word_byte(text_[k])) ++k;
    return text_.substr(pos_, k - pos_);
  }

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
  std::uint32_t line_;
};

// Characters after which a script line goes on to the next.
bool leaves_open(char last) {
  return std::string_view("=+-*/%&|^!~?:<>,.([{").find(last) != k_npos;
}

// Characters at the start of a line that continue the one before.
bool continues(char next) {
  return std::string_view(".?:*%&|^=<>{").find(next) != k_npos;
}

bool is_control(std::string_view word) {
  return word == "if" || word == "for" || word == "while" || word == "with";
}

bool takes_body(std::string_view word) {
  return word == "else" || word == "do" || word == "try" || word == "finally";
}

bool goes_on_after_block(std::string_view word) {
  return word == "else" || word == "catch" || word == "finally" ||
         word == "while";
}

// Script and style: see the header.
std::uint32_t code_node_end(Walk& walk, NodeSyntax syntax) {
  const bool script = syntax == NodeSyntax::script;
  std::size_t depth = 0;
  std::uint32_t last_line = walk.line();
  char last = '\0';
  std::string_view last_word;
  // After an `if (...)`-like head, until its body starts.
  bool head = script && is_control(walk.word());
  bool body_pending = false;
  while (!walk.done()) {
    const char c = walk.at();
    if (c == '\n') {
      if (script && depth == 0 && last != '\0' && !leaves_open(last) &&
          !body_pending && !head && !takes_body(last_word)) {
        Walk ahead = walk;
        if (!ahead.trivia(true) || !continues(ahead.at())) break;
      }
      walk.step();
      continue;
    }
    if (is_space_byte(c)) {
      walk.step();
      continue;
    }
    if (walk.at_comment(script || syntax == NodeSyntax::style)) {
      walk.comment();
      continue;
    }
    last_line = walk.line();
    if (c == '"' || c == '\'') {
      walk.string();
    } else if (c == '`' && script) {
      walk.template_literal();
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
      walk.step();
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) return last_line;
      --depth;
      walk.step();
      if (depth == 0 && head && c == ')') {
        head = false;
        body_pending = true;
        last = c;
        continue;
      }
      if (depth == 0 && c == '}') {
        Walk ahead = walk;
        if (!ahead.trivia(true)) return last_line;
        const char next = ahead.at();
        if (!script || !(goes_on_after_block(ahead.word()) || continues(next) ||
                         next == ';' || next == ',' || next == ')' ||
                         next == '(' || next == '.')) {
          return last_line;
        }
      }
    } else if (c == ';' && depth == 0) {
      return last_line;
    } else if (c == ',' && depth == 0 && script) {
      return last_line;
    } else if (is_word_byte(c)) {
      last_word = walk.word();
      walk.go_to(walk.pos() + last_word.size());
      last = last_word.back();
      body_pending = false;
      continue;
    } else {
      walk.step();
    }
    last = c;
    last_word = {};
    body_pending = body_pending && (c == '(' || c == '[' || c == '{');
  }
  return last_line;
}

// The tag at the cursor (its '<' and name read by the caller up to `name`):
// true when it is self-closing or a void element.
bool tag_closes_itself(Walk& walk, std::string_view name) {
  static constexpr std::string_view k_void[] = {
      "area",  "base", "br",   "col",   "embed",  "hr",    "img",
      "input", "link", "meta", "param", "source", "track", "wbr"};
  bool self = false;
  while (!walk.done() && walk.at() != '>') {
    const char c = walk.at();
    if (c == '{') {
      walk.braces();
      self = false;
      continue;
    }
    if (c == '"' || c == '\'') {
      const char quote = c;
      walk.step();
      while (!walk.done() && walk.at() != quote) walk.step();
      if (!walk.done()) walk.step();
      continue;
    }
    self = c == '/' && walk.peek() == '>';
    walk.step();
  }
  if (!walk.done()) walk.step();
  if (self) return true;
  for (const std::string_view v : k_void) {
    if (same_name(name, v)) return true;
  }
  return false;
}

std::string_view tag_name_at(std::string_view text, std::size_t from,
                             std::size_t end) {
  std::size_t k = from;
  while (k < end && (is_word_byte(text[k]) || text[k] == '-' ||
                     text[k] == ':' || text[k] == '.')) {
    ++k;
  }
  return text.substr(from, k - from);
}

std::uint32_t markup_node_end(Walk& walk, std::string_view text,
                              std::size_t end) {
  const std::uint32_t start_line = walk.line();
  if (walk.at() == '{') {
    const bool block = walk.peek() == '#';
    std::size_t depth = 0;
    while (!walk.done()) {
      const char c = walk.at();
      if (block && c == '{' && walk.peek() == '#') ++depth;
      if (block && c == '{' && walk.peek() == '/' && --depth == 0) {
        walk.past("}");
        return walk.line();
      }
      if (!block && c == '{') ++depth;
      if (!block && c == '}' && --depth == 0) return walk.line();
      walk.step();
    }
    return walk.line();
  }
  if (walk.at() != '<') return start_line;
  const std::string_view name = tag_name_at(text, walk.pos() + 1, end);
  if (name.empty()) return start_line;
  walk.go_to(walk.pos() + 1 + name.size());
  if (tag_closes_itself(walk, name)) return walk.line();
  std::size_t depth = 1;
  while (!walk.done()) {
    if (walk.at() == '{') {
      walk.braces();
      continue;
    }
    if (walk.at() != '<') {
      walk.step();
      continue;
    }
    const std::uint32_t line = walk.line();
    if (walk.peek() == '!' && walk.peek(2) == '-' && walk.peek(3) == '-') {
      walk.past("-->");
      continue;
    }
    const bool closing = walk.peek() == '/';
    const std::string_view other =
        tag_name_at(text, walk.pos() + (closing ? 2 : 1), end);
    walk.go_to(walk.pos() + (closing ? 2 : 1) + other.size());
    if (!same_name(other, name)) continue;
    if (closing) {
      if (--depth == 0) return line;
    } else if (!tag_closes_itself(walk, other)) {
      ++depth;
    }
  }
  return walk.line();
}

}  // namespace

std::optional<model::SuppressedRange> node_after(const SourceFile& file,
                                                 std::size_t from,
                                                 std::uint32_t line,
                                                 NodeSyntax syntax) {
  const std::string_view code = file.code();
  const auto code_end =
      static_cast<std::size_t>(code.data() - file.text.data()) + code.size();
  Walk walk(file.text, from, code_end, line);
  if (!walk.trivia(syntax != NodeSyntax::markup)) return std::nullopt;
  const std::uint32_t start = walk.line();
  const std::uint32_t end = syntax == NodeSyntax::markup
                                ? markup_node_end(walk, file.text, code_end)
                                : code_node_end(walk, syntax);
  return model::SuppressedRange{start, std::max(start, end)};
}

model::SuppressedRange node_range(const SourceFile& file,
                                  const comments::Comment& comment,
                                  NodeSyntax syntax) {
  const std::optional<model::SuppressedRange> node =
      node_after(file, script::end_of(file, comment), comment.end_line, syntax);
  return node ? *node : next_line(comment.end_line);
}

}  // namespace hushtally::tools
