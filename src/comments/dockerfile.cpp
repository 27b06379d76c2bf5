#include "comments/dockerfile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comments/cursor.h"
#include "util/text.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;

enum class LineKind : std::uint8_t {
  blank,
  comment,
  start,      // an instruction's first line
  continued,  // a later line of it
  body,       // a line of a here-document body, its delimiter included
};

struct DockerLine {
  std::size_t start = 0;
  std::size_t end = 0;     // its line feed, or the end of the text
  std::size_t marker = 0;  // a comment's `#`
  LineKind kind = LineKind::blank;
  bool from = false;  // a start line of FROM
};

struct Heredoc {
  std::string name;
  bool chomp = false;  // <<- : leading tabs do not count on its lines
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Whether `a` is `b` with ASCII letters in any case.
bool equals_ascii_ci(std::string_view a, std::string_view b) {
  return a.size() == b.size() && util::starts_with_ascii_ci(a, b);
}

// The first word of `text` and the rest after it.
std::pair<std::string_view, std::string_view> first_word(
    std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end])) ++end;
  std::size_t rest = end;
  while (rest < text.size() && is_blank(text[rest])) ++rest;
  return {text.substr(0, end), text.substr(rest)};
}

// A parser directive at the top of the file, as BuildKit matches it:
// `#`, blanks, a name of letters and digits, `=`, a value; only the known
// names count. Sets `escape` for an `escape` directive.
bool is_parser_directive(std::string_view line, char& escape) {
  if (!line.starts_with('#')) return false;
  std::size_t i = 1;
  const auto blanks = [&] {
    while (i < line.size() && (is_blank(line[i]) || line[i] == '\f')) ++i;
  };
  blanks();
  const std::size_t name_start = i;
  while (i < line.size() &&
         (std::isalnum(static_cast<unsigned char>(line[i])) != 0)) {
    ++i;
  }
  const std::string_view name = line.substr(name_start, i - name_start);
  if (name.empty() ||
      std::isalpha(static_cast<unsigned char>(name.front())) == 0) {
    return false;
  }
  blanks();
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  blanks();
  std::string_view value = line.substr(i);
  while (!value.empty() && (is_blank(value.back()) || value.back() == '\f')) {
    value.remove_suffix(1);
  }
  if (value.empty()) return false;
  if (equals_ascii_ci(name, "escape")) {
    if (value == "`") escape = '`';
    return true;
  }
  return equals_ascii_ci(name, "syntax") || equals_ascii_ci(name, "check");
}

// The lines of a Dockerfile one after another, each told apart as the
// parser reads it.
class DockerLines {
 public:
  explicit DockerLines(std::string_view text) : text_(text) {}

  std::optional<DockerLine> next();

 private:
  LineKind code_line(std::string_view content, std::size_t first, bool& from);
  void open_heredocs(std::string_view words);
  bool ends_body(std::string_view content);

  std::string_view text_;
  std::size_t pos_ = 0;
  char escape_ = '\\';
  bool directives_done_ = false;
  bool continuing_ = false;  // the instruction goes on onto the next line
  bool heredocs_allowed_ = false;
  std::vector<Heredoc> heredocs_;  // opened, their bodies still to come
  bool in_body_ = false;
};

std::optional<DockerLine> DockerLines::next() {
  if (pos_ >= text_.size()) return std::nullopt;
  DockerLine line;
  line.start = pos_;
  const std::size_t feed = text_.find('\n', pos_);
  line.end = feed == k_npos ? text_.size() : feed;
  pos_ = line.end + 1;
  std::string_view content = text_.substr(line.start, line.end - line.start);
  // Lines are read as Go's line scanner gives them: without one CR.
  if (content.ends_with('\r')) content.remove_suffix(1);
  if (in_body_) {
    line.kind = LineKind::body;
    if (ends_body(content)) {
      heredocs_.erase(heredocs_.begin());
      in_body_ = !heredocs_.empty();
    }
    return line;
  }
  const std::size_t first = util::leading_whitespace(content);
  if (first < content.size() && content[first] == '#') {
    if (!directives_done_) {
      directives_done_ = !is_parser_directive(content, escape_);
    }
    line.kind = LineKind::comment;
    line.marker = line.start + first;
    return line;
  }
  directives_done_ = true;
  if (first == content.size()) return line;  // blank, also inside one
  line.kind = code_line(content, first, line.from);
  return line;
}

// A line of an instruction: its first or a continued one.
LineKind DockerLines::code_line(std::string_view content, std::size_t first,
                                bool& from) {
  const LineKind kind = continuing_ ? LineKind::continued : LineKind::start;
  std::string_view words = content.substr(first);
  if (kind == LineKind::start) {
    const auto [keyword, rest] = first_word(words);
    from = equals_ascii_ci(keyword, "from");
    const std::string_view inner =
        equals_ascii_ci(keyword, "onbuild") ? first_word(rest).first : keyword;
    heredocs_allowed_ = equals_ascii_ci(inner, "run") ||
                        equals_ascii_ci(inner, "copy") ||
                        equals_ascii_ci(inner, "add");
  }
  // A trailing escape character and blanks after it continue the line.
  std::size_t last = words.size();
  while (last > 0 && is_blank(words[last - 1])) --last;
  continuing_ = last > 0 && words[last - 1] == escape_;
  if (continuing_) words = words.substr(0, last - 1);
  if (heredocs_allowed_) open_heredocs(words);
  if (!continuing_ && !heredocs_.empty()) in_body_ = true;
  return kind;
}

// The here-documents the words of one line open: a word `<<NAME`, `<<-NAME`
// or `2<<"NAME"` (digits, `<<`, an optional `-`, and a name with no
// further `<`), the name's quotes and escapes removed. Words are split at
// blanks outside quotes, the quotes kept, as BuildKit splits them.
void DockerLines::open_heredocs(std::string_view words) {
  std::size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && is_blank(words[i])) ++i;
    const std::size_t start = i;
    while (i < words.size() && !is_blank(words[i])) {
      const char c = words[i];
      if (c == '\'' || c == '"') {
        std::size_t close = i + 1;
        while (close < words.size() && words[close] != c) {
          if (c == '"' && words[close] == escape_) ++close;
          ++close;
        }
        i = std::min(close + 1, words.size());
      } else {
        i += c == escape_ ? 2 : 1;
      }
    }
    std::string_view word =
        words.substr(start, std::min(i, words.size()) - start);
    std::size_t k = 0;
    while (k < word.size() && word[k] >= '0' && word[k] <= '9') ++k;
    if (word.substr(k, 2) != "<<") continue;
    word.remove_prefix(k + 2);
    Heredoc heredoc;
    if (word.starts_with('-')) {
      heredoc.chomp = true;
      word.remove_prefix(1);
    }
    if (word.empty() || word.find('<') != k_npos) continue;
    for (std::size_t j = 0; j < word.size(); ++j) {
      if (word[j] == '\'' || word[j] == '"') continue;
      if (word[j] == escape_ && j + 1 < word.size()) ++j;
      heredoc.name += word[j];
    }
    heredocs_.push_back(std::move(heredoc));
  }
}

bool DockerLines::ends_body(std::string_view content) {
  const Heredoc& heredoc = heredocs_.front();
  if (heredoc.chomp) {
    content.remove_prefix(
        std::min(content.find_first_not_of('\t'), content.size()));
  }
  return content == heredoc.name;
}

class DockerfileLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    DockerLines lines(text_);
    while (const std::optional<DockerLine> line = lines.next()) {
      if (line->kind == LineKind::comment) {
        i_ = line->marker;
        code_seen_ = false;
        line_comment(1);
      }
      if (line->end < n_) line_feed_at(line->end);
    }
    i_ = n_;
  }
};

}  // namespace

void lex_dockerfile(std::string_view text, Extraction& out,
                    const CommentFilter* filter) {
  DockerfileLexer(text, out, filter).run();
}

std::vector<DockerInstruction> dockerfile_instructions(std::string_view text) {
  std::vector<DockerInstruction> found;
  DockerLines lines(text);
  std::uint32_t number = 0;
  while (const std::optional<DockerLine> line = lines.next()) {
    number = util::saturating_add(number, 1);
    switch (line->kind) {
      case LineKind::start:
        found.push_back({number, number, line->from});
        break;
      case LineKind::continued:
      case LineKind::body:
        if (!found.empty()) found.back().end_line = number;
        break;
      case LineKind::blank:
      case LineKind::comment:
        break;
    }
  }
  return found;
}

}  // namespace hushtally::comments
