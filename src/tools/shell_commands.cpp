#include "tools/shell_commands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_operator(char c) {
  return std::string_view(";&|()<>").find(c) != k_none;
}

// Words that close a compound command or one of its parts: a directive
// cannot stand before them.
bool is_closing_word(std::string_view word) {
  static constexpr std::array<std::string_view, 8> k_words = {
      "fi", "done", "esac", "then", "else", "elif", "do", "}"};
  return std::find(k_words.begin(), k_words.end(), word) != k_words.end();
}

// Reads lines of commands one after another and keeps what is open: the
// compound commands, and an operator at a line's end that continues the
// list on the next. Quotes, substitutions and comments are passed over;
// only words at the start of a command are keywords.
class CommandReader {
 public:
  struct Read {
    bool any = false;           // it held a token of code
    bool closes_first = false;  // and the first closes a compound command
  };

  Read read(std::string_view line);
  std::size_t depth() const { return frames_.size(); }
  bool in_substitution() const { return open_depth_ > 0 || backquote_; }
  // Whether no more than `depth` compound commands are open, and nothing
  // at the end of the last line continues it.
  bool complete_within(std::size_t depth) const {
    return frames_.size() <= depth && !continued_ && !body_ &&
           open_depth_ == 0 && !backquote_;
  }

 private:
  enum class Frame { conditional, loop, choice, brace, subshell };

  std::size_t skip_quoted(std::string_view line, std::size_t at);
  std::size_t substitution_end(std::string_view line, std::size_t at,
                               std::size_t& depth);
  void operation(std::string_view line, std::size_t& at, Read& read);
  void word(std::string_view word, bool plain, Read& read);
  void open(Frame frame) {
    frames_.push_back(frame);
    body_ = false;
  }
  void close(Frame frame) {
    if (!frames_.empty() && frames_.back() == frame) frames_.pop_back();
  }
  bool in(Frame frame) const {
    return !frames_.empty() && frames_.back() == frame;
  }

  std::vector<Frame> frames_;
  bool continued_ = false;   // the last token was `&&`, `||` or `|`
  bool command_ = true;      // a command may start at the next word
  bool patterns_ = false;    // in a case: patterns come next
  bool subject_ = false;     // in a case: before its `in`
  bool target_ = false;      // a redirection's word comes next
  bool named_ = false;       // the last word began a command
  bool function_ = false;    // a function's name comes next
  bool body_ = false;        // a function's body comes next, on any line
  bool first_token_ = true;  // nothing read on this line yet
  // Outside strings the lexer leaves a `$(...)` or a backquoted command
  // to the lines it spans: what is still open of one at a line's end.
  std::size_t open_depth_ = 0;
  bool backquote_ = false;
};

// Just past the quoted text or substitution that opens at `at`: '...',
// "...", a backquoted command, $(...), ${...}, $[...]; `at` itself when
// nothing opens there. A `$(...)` or backquoted command the line ends in is
// left open for the next.
std::size_t CommandReader::skip_quoted(std::string_view line, std::size_t at) {
  const char c = line[at];
  if (c == '\'') return std::min(line.find('\'', at + 1), line.size() - 1) + 1;
  if (c == '"' || c == '`') {
    std::size_t j = at + 1;
    while (j < line.size() && line[j] != c) {
      if (line[j] == '\\') {
        j += 2;
      } else if (c == '"' && line[j] == '$' && j + 1 < line.size() &&
                 line[j + 1] == '(') {
        std::size_t depth = 0;
        j = substitution_end(line, j + 1, depth);
      } else if (c == '"' && line[j] == '$' && j + 1 < line.size() &&
                 std::string_view("{[").find(line[j + 1]) != k_none) {
        j = skip_quoted(line, j);
      } else {
        ++j;
      }
    }
    if (c == '`' && j >= line.size()) backquote_ = true;
    return std::min(j + 1, line.size());
  }
  if (c != '$' || at + 1 >= line.size()) return at;
  const char open = line[at + 1];
  if (open == '(') {
    open_depth_ = 0;
    return substitution_end(line, at + 1, open_depth_);
  }
  if (open != '{' && open != '[') return at;
  const char closer = open == '{' ? '}' : ']';
  std::size_t depth = 0;
  for (std::size_t j = at + 1; j < line.size(); ++j) {
    if (line[j] == open) ++depth;
    if (line[j] == closer && --depth == 0) return j + 1;
  }
  return line.size();
}

// Just past the ')' that brings the parentheses counted in `depth` (those
// from `at` on included) back to none, passing over quotes; the end of the
// line when it does not, with the count kept.
std::size_t CommandReader::substitution_end(std::string_view line,
                                            std::size_t at,
                                            std::size_t& depth) {
  std::size_t j = at;
  while (j < line.size()) {
    const char d = line[j];
    if (d == '(') {
      ++depth;
    } else if (d == ')' && depth > 0 && --depth == 0) {
      return j + 1;
    } else if (d == '\\') {
      ++j;
    } else if (d == '\'' || d == '"') {
      j = skip_quoted(line, j);
      continue;
    }
    ++j;
  }
  return line.size();
}

CommandReader::Read CommandReader::read(std::string_view line) {
  Read read;
  command_ = true;
  first_token_ = true;
  std::size_t at = 0;
  if (backquote_) {
    at = line.find('`');
    backquote_ = at == k_none;
    at = backquote_ ? line.size() : at + 1;
  } else if (open_depth_ > 0) {
    at = substitution_end(line, 0, open_depth_);
  }
  if (at > 0) read.any = true;
  while (at < line.size()) {
    const char c = line[at];
    if (is_blank(c) ||
        (c == '\\' && at + 1 < line.size() && line[at + 1] == '\n')) {
      at += c == '\\' ? 2 : 1;
      continue;
    }
    if (c == '#' &&
        (at == 0 || is_blank(line[at - 1]) || is_operator(line[at - 1]))) {
      at = std::min(line.find('\n', at), line.size());
      continue;
    }
    if (is_operator(c)) {
      operation(line, at, read);
      continue;
    }
    std::string bare;
    bool plain = true;
    while (at < line.size() && !is_blank(line[at]) && !is_operator(line[at])) {
      const std::size_t past = skip_quoted(line, at);
      if (past != at) {
        at = past;
        plain = false;
      } else if (line[at] == '\\') {
        at += 2;
        plain = false;
      } else {
        bare += line[at++];
      }
    }
    if (plain && bare == "[[" && command_) {
      // A test: its operators are its own, up to `]]`.
      const std::size_t end = line.find("]]", at);
      at = end == k_none ? line.size() : end + 2;
    }
    word(plain ? std::string_view(bare) : std::string_view("\"\""), plain,
         read);
  }
  return read;
}

void CommandReader::operation(std::string_view line, std::size_t& at,
                              Read& read) {
  const std::string_view rest = line.substr(at);
  const auto token = [&](std::size_t length) {
    at += length;
    read.any = true;
    first_token_ = false;
  };
  if (rest.starts_with("((")) {
    // An arithmetic command, up to its `))`.
    std::size_t depth = 0;
    std::size_t j = at;
    for (; j < line.size(); ++j) {
      if (line[j] == '(') ++depth;
      if (line[j] == ')' && --depth == 0) break;
    }
    token(std::min(j + 1, line.size()) - at);
    command_ = named_ = continued_ = false;
    return;
  }
  if (first_token_ && (rest.starts_with(";;") || rest.starts_with(")"))) {
    read.closes_first = true;
  }
  if (rest.starts_with(";;") || rest.starts_with(";&")) {
    token(rest.starts_with(";;&") ? 3 : 2);
    if (in(Frame::choice)) patterns_ = true;
    command_ = true;
    continued_ = named_ = false;
  } else if (rest.starts_with("&&") || rest.starts_with("||") ||
             rest.starts_with("|&") ||
             (rest.starts_with("|") && !rest.starts_with("||"))) {
    token(rest.starts_with("|") && !rest.starts_with("||") &&
                  !rest.starts_with("|&")
              ? 1
              : 2);
    continued_ = command_ = true;
    named_ = false;
  } else if (rest.starts_with("&>") || rest[0] == '<' || rest[0] == '>') {
    std::size_t length = 1;
    while (length < rest.size() &&
           std::string_view("<>&|-").find(rest[length]) != k_none) {
      ++length;
    }
    token(length);
    target_ = true;
  } else if (rest[0] == ';' || rest[0] == '&') {
    token(1);
    command_ = true;
    continued_ = named_ = false;
  } else if (rest[0] == '(') {
    std::size_t next = at + 1;
    while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) {
      ++next;
    }
    if (named_ && next < line.size() && line[next] == ')') {
      // `name()`: a function whose body comes next.
      token(next + 1 - at);
      command_ = body_ = true;
      named_ = false;
      return;
    }
    token(1);
    if (!(in(Frame::choice) && patterns_)) open(Frame::subshell);
    command_ = true;
    continued_ = named_ = false;
  } else {  // ')'
    token(1);
    if (in(Frame::choice) && patterns_) {
      patterns_ = false;
      command_ = true;
    } else {
      close(Frame::subshell);
      command_ = false;
    }
    continued_ = named_ = false;
  }
}

void CommandReader::word(std::string_view word, bool plain, Read& read) {
  const bool first = first_token_;
  read.any = true;
  first_token_ = false;
  continued_ = false;
  if (target_) {
    target_ = false;
    return;
  }
  named_ = false;
  if (function_) {
    // `function name`: the name is no command, and `()` may follow it.
    function_ = false;
    named_ = body_ = true;
    return;
  }
  if (in(Frame::choice) && subject_) {
    if (plain && word == "in") {
      subject_ = false;
      patterns_ = true;
    }
    return;
  }
  if (in(Frame::choice) && patterns_) {
    // A directive cannot stand before one branch of a case.
    if (first) read.closes_first = true;
    if (plain && word == "esac") {
      close(Frame::choice);
      patterns_ = false;
      command_ = false;
    }
    return;
  }
  if (!command_ || !plain) {
    command_ = false;
    return;
  }
  if (first) read.closes_first = is_closing_word(word);
  if (word == "if" || word == "while" || word == "until") {
    open(word == "if" ? Frame::conditional : Frame::loop);
  } else if (word == "for" || word == "select") {
    open(Frame::loop);
    command_ = false;
  } else if (word == "then" || word == "do" || word == "else" ||
             word == "elif" || word == "!" || word == "time") {
  } else if (word == "fi" || word == "done" || word == "}" || word == "esac") {
    close(word == "fi"     ? Frame::conditional
          : word == "done" ? Frame::loop
          : word == "}"    ? Frame::brace
                           : Frame::choice);
    patterns_ = false;
    command_ = false;
  } else if (word == "case") {
    open(Frame::choice);
    subject_ = true;
    command_ = false;
  } else if (word == "{") {
    open(Frame::brace);
  } else if (word == "function") {
    function_ = true;
  } else {
    // A name, unless an assignment (`a=()` is an empty array).
    command_ = false;
    named_ = word.find('=') == std::string_view::npos;
  }
}

// The command after the directive whose line ends at a break, read by a
// reader of its own from there.
std::optional<model::SuppressedRange> command_after(
    std::string_view text, const std::vector<comments::CommandBreak>& breaks,
    std::uint32_t line) {
  const auto own = std::lower_bound(breaks.begin(), breaks.end(), line,
                                    [](const comments::CommandBreak& b,
                                       std::uint32_t l) { return b.line < l; });
  if (own == breaks.end() || own->line != line) return std::nullopt;
  CommandReader reader;
  std::optional<model::SuppressedRange> found;
  for (auto previous = own; previous != breaks.end(); ++previous) {
    const auto next = previous + 1;
    const std::size_t from = previous->offset + 1;
    const std::size_t to = next == breaks.end() ? text.size() : next->offset;
    const std::string_view segment = text.substr(from, to - from);
    const std::uint32_t first = util::saturating_add(previous->line, 1);
    const std::uint32_t last =
        next != breaks.end()
            ? next->line
            : util::saturating_add(
                  first, static_cast<std::uint32_t>(
                             std::count(segment.begin(), segment.end(), '\n')));
    if (next != breaks.end() && next->after_body) {
      // The bodies of the here-documents the line before opened.
      if (found) found->end_line = last;
      continue;
    }
    if (found && reader.complete_within(0)) return found;
    const CommandReader::Read read = reader.read(segment);
    if (!found) {
      if (!read.any) continue;
      if (read.closes_first) return std::nullopt;
      found = model::SuppressedRange{first, last};
    }
    found->end_line = last;
  }
  return found;
}

}  // namespace

std::vector<std::optional<model::SuppressedRange>> commands_after(
    std::string_view text, const std::vector<comments::CommandBreak>& breaks,
    std::span<const std::uint32_t> lines) {
  std::vector<std::optional<model::SuppressedRange>> found(lines.size());
  if (lines.empty()) return found;
  // One reader goes through the text once. A command that begins after a
  // directive ends where the reader is back to the compound commands that
  // were open around it, with nothing left to continue it.
  struct Open {
    std::size_t index;  // into `lines`
    std::size_t depth;
    std::uint32_t start;
  };
  std::vector<Open> open;            // innermost last
  std::vector<std::size_t> waiting;  // for the next line of code
  std::vector<std::size_t> ended;    // on the last line of code read
  CommandReader reader;
  std::size_t next_directive = 0;
  std::uint32_t last = 1;
  for (auto previous =
           std::lower_bound(breaks.begin(), breaks.end(), lines.front(),
                            [](const comments::CommandBreak&b,
                               std::uint32_t l) { return b.line < l; });
       previous != breaks.end(); ++previous) {
    // A directive is asked about when the break that ends its line is.
    for (; next_directive < lines.size() &&
           lines[next_directive] <= previous->line;
         ++next_directive) {
      if (lines[next_directive] == previous->line) {
        waiting.push_back(next_directive);
      }
    }
    const auto next = previous + 1;
    const std::size_t from = previous->offset + 1;
    const std::size_t to = next == breaks.end() ? text.size() : next->offset;
    const std::string_view segment = text.substr(from, to - from);
    const std::uint32_t first = util::saturating_add(previous->line, 1);
    last = next != breaks.end()
               ? next->line
               : util::saturating_add(
                     first, static_cast<std::uint32_t>(std::count(
                                segment.begin(), segment.end(), '\n')));
    if (next != breaks.end() && next->after_body) {
      // The bodies of the here-documents the line before opened.
      for (const std::size_t index : ended) found[index]->end_line = last;
      continue;
    }
    ended.clear();
    const std::size_t depth = reader.depth();
    const bool substituted = reader.in_substitution();
    const CommandReader::Read read = reader.read(segment);
    if (read.any) {
      for (const std::size_t index : waiting) {
        if (substituted) {
          // Inside a `$(...)` or backquotes spanning lines, which this
          // reader passes over: read the commands there afresh.
          found[index] = command_after(text, breaks, lines[index]);
        } else if (!read.closes_first) {
          open.push_back({index, depth, first});
        }
      }
      waiting.clear();
    }
    while (!open.empty() && reader.complete_within(open.back().depth)) {
      found[open.back().index] =
          model::SuppressedRange{open.back().start, last};
      ended.push_back(open.back().index);
      open.pop_back();
    }
  }
  for (const Open& command : open) {
    found[command.index] = model::SuppressedRange{command.start, last};
  }
  return found;
}

}  // namespace hushtally::tools
