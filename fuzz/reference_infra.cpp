#include "reference_infra.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "util/text.h"

namespace hushtally::fuzz {
namespace {

using comments::CommentKind;

// A text as code points, its lines and the positions of each, for rules
// read one character at a time.
class Chars {
 public:
  explicit Chars(std::string_view text) : text_(text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      offsets_.push_back(pos);
      chars_.push_back(util::decode_at(text, pos));
    }
    offsets_.push_back(text.size());
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    for (const char32_t c : chars_) {
      positions_.push_back({line, column});
      if (c == U'\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    positions_.push_back({line, column});
  }

  std::size_t size() const { return chars_.size(); }
  char32_t at(std::size_t k) const { return k < chars_.size() ? chars_[k] : 0; }
  bool follows(std::u32string_view s, std::size_t from) const {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (at(from + k) != s[k]) return false;
    }
    return true;
  }
  std::string bytes(std::size_t from, std::size_t to) const {
    return std::string(
        text_.substr(offsets_[from], offsets_[to] - offsets_[from]));
  }
  // The index of the line feed ending the line that holds `k`, or size().
  std::size_t line_end(std::size_t k) const {
    while (k < chars_.size() && chars_[k] != U'\n') ++k;
    return k;
  }
  // Whether only whitespace stands on k's line before it.
  bool only_blanks_before(std::size_t k) const {
    while (k > 0 && chars_[k - 1] != U'\n') {
      if (!util::is_whitespace(chars_[--k])) return false;
    }
    return true;
  }

  // A comment over [from, to): line comments drop their trailing CRs.
  LexedComment comment(std::size_t from, std::size_t to, CommentKind kind,
                       std::size_t marker, std::size_t closer) const {
    LexedComment c;
    c.raw = bytes(from, to);
    if (kind == CommentKind::line) {
      while (!c.raw.empty() && c.raw.back() == '\r') c.raw.pop_back();
      c.text = c.raw.substr(marker);
    } else {
      const std::size_t body = c.raw.size() - marker;
      c.text = c.raw.substr(marker, body - std::min(closer, body));
    }
    c.line = positions_[from].first;
    c.column = positions_[from].second;
    if (kind == CommentKind::line) {
      c.end_line = c.line;
      c.end_column = c.column + util::count_code_points(c.raw);
    } else {
      c.end_line = positions_[to].first;
      c.end_column = positions_[to].second;
    }
    c.kind = kind;
    c.own_line = only_blanks_before(from);
    return c;
  }

 private:
  std::string_view text_;
  std::vector<char32_t> chars_;
  std::vector<std::size_t> offsets_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> positions_;
};

bool is_blank(char32_t c) {
  return c == U' ' || c == U'\t';
}

// The text's lines as code point ranges [start, end), end at the line feed.
std::vector<std::pair<std::size_t, std::size_t>> lines_of(const Chars& t) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t k = 0; k < t.size();) {
    const std::size_t end = t.line_end(k);
    lines.push_back({k, end});
    k = end + 1;
  }
  return lines;
}

// Dockerfile: comment lines outside here-document bodies.
Lexed dockerfile(std::string_view text) {
  const Chars t(text);
  Lexed out;
  char32_t escape = U'\\';
  bool directives = true;
  bool continuing = false;
  bool heredoc_words = false;
  std::vector<std::pair<std::u32string, bool>> heredocs;  // name, chomp
  bool in_body = false;
  for (auto [start, end] : lines_of(t)) {
    if (end > start && t.at(end - 1) == U'\r') --end;
    std::u32string line;
    for (std::size_t k = start; k < end; ++k) line += t.at(k);
    if (in_body) {
      std::u32string_view probe = line;
      if (heredocs.front().second) {
        while (!probe.empty() && probe.front() == U'\t') probe.remove_prefix(1);
      }
      if (probe == heredocs.front().first) {
        heredocs.erase(heredocs.begin());
        in_body = !heredocs.empty();
      }
      continue;
    }
    std::size_t first = 0;
    while (first < line.size() && util::is_whitespace(line[first])) ++first;
    if (first < line.size() && line[first] == U'#') {
      if (directives) {
        // `#`, blanks, a name, `=`, a value: one of the known directives.
        std::size_t k = 1;
        const auto blanks = [&] {
          while (k < line.size() && (is_blank(line[k]) || line[k] == U'\f')) {
            ++k;
          }
        };
        blanks();
        std::string name;
        while (k < line.size() && line[k] < 0x80 &&
               std::isalnum(static_cast<int>(line[k])) != 0) {
          name += static_cast<char>(std::tolower(static_cast<int>(line[k])));
          ++k;
        }
        blanks();
        bool known = !name.empty() && std::isalpha(name[0]) != 0 &&
                     k < line.size() && line[k] == U'=';
        ++k;
        blanks();
        std::u32string value = line.substr(std::min(k, line.size()));
        while (!value.empty() &&
               (is_blank(value.back()) || value.back() == U'\f')) {
          value.pop_back();
        }
        known = known && !value.empty() &&
                (name == "escape" || name == "syntax" || name == "check");
        if (known && name == "escape" && value == U"`") escape = U'`';
        directives = known;
      }
      out.comments.push_back(
          t.comment(start + first, t.line_end(start), CommentKind::line, 1, 0));
      continue;
    }
    directives = false;
    if (first == line.size()) continue;
    std::u32string words = line.substr(first);
    if (!continuing) {
      std::vector<std::u32string> split;
      std::u32string word;
      for (const char32_t c : words + U' ') {
        if (is_blank(c)) {
          if (!word.empty()) split.push_back(word);
          word.clear();
        } else {
          word += c < 0x80
                      ? static_cast<char32_t>(std::tolower(static_cast<int>(c)))
                      : c;
        }
      }
      std::u32string inner = split.empty() ? U"" : split[0];
      if (inner == U"onbuild") inner = split.size() > 1 ? split[1] : U"";
      heredoc_words = inner == U"run" || inner == U"copy" || inner == U"add";
    }
    while (!words.empty() && is_blank(words.back())) words.pop_back();
    continuing = !words.empty() && words.back() == escape;
    if (continuing) words.pop_back();
    if (heredoc_words) {
      // Words split at blanks outside quotes; `<<`, digits before it.
      std::size_t k = 0;
      while (k < words.size()) {
        while (k < words.size() && is_blank(words[k])) ++k;
        std::u32string word;
        while (k < words.size() && !is_blank(words[k])) {
          const char32_t c = words[k];
          if (c == U'\'' || c == U'"') {
            word += c;
            ++k;
            while (k < words.size() && words[k] != c) {
              if (c == U'"' && words[k] == escape && k + 1 < words.size()) {
                word += words[k++];
              }
              word += words[k++];
            }
            if (k < words.size()) word += words[k++];
          } else if (c == escape && k + 1 < words.size()) {
            word += words[k++];
            word += words[k++];
          } else {
            word += words[k++];
          }
        }
        std::size_t d = 0;
        while (d < word.size() && word[d] >= U'0' && word[d] <= U'9') ++d;
        if (word.compare(d, 2, U"<<") != 0) continue;
        std::u32string rest = word.substr(d + 2);
        const bool chomp = !rest.empty() && rest[0] == U'-';
        if (chomp) rest.erase(0, 1);
        if (rest.empty() || rest.find(U'<') != std::u32string::npos) continue;
        std::u32string name;
        for (std::size_t j = 0; j < rest.size(); ++j) {
          if (rest[j] == U'\'' || rest[j] == U'"') continue;
          if (rest[j] == escape && j + 1 < rest.size()) ++j;
          name += rest[j];
        }
        heredocs.push_back({name, chomp});
      }
    }
    if (!continuing && !heredocs.empty()) in_body = true;
  }
  return out;
}

// HCL: #, // and /* */ outside templates.
Lexed hcl(std::string_view text) {
  const Chars t(text);
  Lexed out;
  // Open templates, innermost last: a quoted one, or a heredoc's marker;
  // and for each open interpolation, its brace depth.
  struct Open {
    bool heredoc = false;
    std::u32string marker;
    int depth = 0;  // of the interpolation inside it, when one is open
  };
  std::vector<Open> open;  // templates whose interpolation is open
  enum class Mode { code, quoted, heredoc };
  Mode mode = Mode::code;
  std::vector<std::u32string> markers;
  bool line_start = false;
  std::size_t k = 0;
  const auto is_marker_char = [](char32_t c, bool first) {
    return c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (!first && (c == U'-' || (c >= U'0' && c <= U'9')));
  };
  while (k < t.size()) {
    const char32_t c = t.at(k);
    if (mode == Mode::quoted) {
      if (c == U'"') {
        mode = Mode::code;
        ++k;
      } else if (c == U'\n') {
        mode = Mode::code;
      } else if (c == U'\\') {
        k += t.at(k + 1) == U'\n' ? std::size_t{1} : std::size_t{2};
      } else if ((c == U'$' || c == U'%') && t.at(k + 1) == c) {
        k += 2;
      } else if ((c == U'$' || c == U'%') && t.at(k + 1) == U'{') {
        open.push_back({false, U"", 0});
        mode = Mode::code;
        k += 2;
      } else {
        ++k;
      }
      continue;
    }
    if (mode == Mode::heredoc) {
      if (line_start) {
        line_start = false;
        std::size_t e = t.line_end(k);
        std::u32string line;
        for (std::size_t j = k; j < e; ++j) line += t.at(j);
        const auto blank = [](char32_t b) {
          return b == U' ' || b == U'\t' || b == U'\r' || b == U'\v' ||
                 b == U'\f';
        };
        std::size_t a = 0;
        while (a < line.size() && blank(line[a])) ++a;
        std::size_t z = line.size();
        while (z > a && blank(line[z - 1])) --z;
        if (line.substr(a, z - a) == markers.back()) {
          markers.pop_back();
          mode = Mode::code;
          k += z;
          continue;
        }
      }
      if (c == U'\n') {
        line_start = true;
        ++k;
      } else if ((c == U'$' || c == U'%') && t.at(k + 1) == c) {
        k += 2;
      } else if ((c == U'$' || c == U'%') && t.at(k + 1) == U'{') {
        open.push_back({true, U"", 0});
        mode = Mode::code;
        k += 2;
      } else {
        ++k;
      }
      continue;
    }
    if (c == U'#' || t.follows(U"//", k)) {
      const std::size_t e = t.line_end(k);
      out.comments.push_back(
          t.comment(k, e, CommentKind::line, c == U'#' ? 1 : 2, 0));
      k = e;
    } else if (t.follows(U"/*", k)) {
      std::size_t e = k + 2;
      while (e < t.size() && !t.follows(U"*/", e)) ++e;
      const bool closed = e < t.size();
      e = closed ? e + 2 : t.size();
      out.comments.push_back(
          t.comment(k, e, CommentKind::block, 2, closed && e - k >= 4 ? 2 : 0));
      k = e;
    } else if (c == U'"') {
      mode = Mode::quoted;
      ++k;
    } else if (t.follows(U"<<", k)) {
      std::size_t j = k + 2;
      if (t.at(j) == U'-') ++j;
      const std::size_t s = j;
      if (is_marker_char(t.at(j), true)) {
        while (j < t.size() && is_marker_char(t.at(j), false)) ++j;
      }
      const std::size_t marker_end = j;
      if (t.at(j) == U'\r') ++j;
      if (marker_end > s && t.at(j) == U'\n') {
        std::u32string marker;
        for (std::size_t m = s; m < marker_end; ++m) marker += t.at(m);
        markers.push_back(marker);
        mode = Mode::heredoc;
        line_start = true;
        k = j + 1;
      } else {
        k += 1;
      }
    } else if ((c == U'{' || c == U'}') && !open.empty()) {
      if (c == U'{') {
        ++open.back().depth;
      } else if (open.back().depth > 0) {
        --open.back().depth;
      } else {
        mode = open.back().heredoc ? Mode::heredoc : Mode::quoted;
        open.pop_back();
      }
      ++k;
    } else if (c == U'{' || c == U'}') {
      const LexedComment at = t.comment(k, k, CommentKind::block, 0, 0);
      out.puncts += static_cast<char>(c);
      out.puncts +=
          std::to_string(at.line) + ':' + std::to_string(at.column) + ' ';
      ++k;
    } else {
      ++k;
    }
  }
  return out;
}

// SQL: --, # (not PostgreSQL's #>, #- and ##) and nested /* */ outside
// strings, quoted names and dollar quotes.
Lexed sql(std::string_view text) {
  const Chars t(text);
  Lexed out;
  const auto word_char = [](char32_t c) {
    return c == U'_' || util::is_alphanumeric(c);
  };
  const auto tag_char = [](char32_t c, bool first) {
    return c == U'_' || c >= 0x80 || (c >= U'a' && c <= U'z') ||
           (c >= U'A' && c <= U'Z') || (!first && c >= U'0' && c <= U'9');
  };
  std::size_t k = 0;
  while (k < t.size()) {
    const char32_t c = t.at(k);
    if (c == U'#' &&
        (t.at(k + 1) == U'>' || t.at(k + 1) == U'-' || t.at(k + 1) == U'#')) {
      k += 2;
    } else if (t.follows(U"--", k) || c == U'#') {
      const std::size_t e = t.line_end(k);
      out.comments.push_back(
          t.comment(k, e, CommentKind::line, c == U'#' ? 1 : 2, 0));
      k = e;
    } else if (t.follows(U"/*", k)) {
      std::size_t e = k + 2;
      int depth = 1;
      while (e < t.size() && depth > 0) {
        if (t.follows(U"/*", e)) {
          ++depth;
          e += 2;
        } else if (t.follows(U"*/", e)) {
          --depth;
          e += 2;
        } else {
          ++e;
        }
      }
      // An unclosed nest's last `*/` is dropped from the text all the same.
      out.comments.push_back(
          t.comment(k, e, CommentKind::block, 2,
                    e - k >= 4 && t.follows(U"*/", e - 2) ? 2 : 0));
      k = e;
    } else if (c == U'\'' || c == U'"' || c == U'`') {
      const bool escapes = c == U'\'' && k > 0 &&
                           (t.at(k - 1) == U'E' || t.at(k - 1) == U'e') &&
                           (k < 2 || !word_char(t.at(k - 2)));
      ++k;
      for (;;) {
        if (k >= t.size()) break;
        if (escapes && t.at(k) == U'\\') {
          k += 2;
        } else if (t.at(k) == c) {
          ++k;
          if (t.at(k) != c) break;
          ++k;
        } else {
          ++k;
        }
      }
      k = std::min(k, t.size());
    } else if (c == U'$' &&
               (k == 0 || (!word_char(t.at(k - 1)) && t.at(k - 1) != U'$'))) {
      std::size_t j = k + 1;
      if (t.at(j) != U'$' && tag_char(t.at(j), true)) {
        while (tag_char(t.at(j), false)) ++j;
      }
      if (j < t.size() && t.at(j) == U'$') {
        std::u32string delimiter;
        for (std::size_t m = k; m <= j; ++m) delimiter += t.at(m);
        std::size_t e = j + 1;
        while (e < t.size() && !t.follows(delimiter, e)) ++e;
        k = e < t.size() ? e + delimiter.size() : t.size();
      } else {
        ++k;
      }
    } else {
      ++k;
    }
  }
  return out;
}

// Markdown: HTML comments outside code, front matter and escapes.
Lexed markdown(std::string_view text) {
  const Chars t(text);
  Lexed out;
  const auto blank_run = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      if (!is_blank(t.at(k)) && !(t.at(k) == U'\r' && k + 1 == to)) {
        return false;
      }
    }
    return true;
  };
  // Where the paragraph holding k ends: the start of the next blank line.
  const auto paragraph_end = [&](std::size_t k) {
    for (std::size_t s = t.line_end(k) + 1; s < t.size();
         s = t.line_end(s) + 1) {
      if (blank_run(s, t.line_end(s))) return s;
    }
    return t.size();
  };
  const auto run_of = [&](std::size_t k, std::size_t end, char32_t c) {
    std::size_t run = 0;
    while (k + run < end && t.at(k + run) == c) ++run;
    return run;
  };
  const auto fence_line = [&](std::size_t start, char32_t c) {
    const std::size_t end = t.line_end(start);
    return run_of(start, end, c) == 3 && blank_run(start + 3, end);
  };
  std::size_t pos = 0;
  if (t.size() > 0 && (t.at(0) == U'-' || t.at(0) == U'+') &&
      fence_line(0, t.at(0))) {
    for (std::size_t s = t.line_end(0) + 1; s < t.size();
         s = t.line_end(s) + 1) {
      if (fence_line(s, t.at(0)) || (t.at(0) == U'+' && fence_line(s, U'.'))) {
        pos = t.line_end(s) + 1;
        break;
      }
    }
  }
  // An HTML comment at k: its end and whether it closed; a paragraph's
  // must close before the paragraph ends.
  const auto html_comment = [&](std::size_t k, bool block) {
    std::size_t e = k + 4;
    if (t.at(k + 4) == U'>') {
      e = k + 5;
    } else if (t.follows(U"->", k + 4)) {
      e = k + 6;
    } else {
      while (e < t.size() && !t.follows(U"-->", e)) ++e;
      if (e >= t.size()) {
        if (!block) return std::optional<std::size_t>();
        out.comments.push_back(
            t.comment(k, t.size(), CommentKind::block, 4, 0));
        return std::optional<std::size_t>(t.size());
      }
      e += 3;
    }
    if (!block && e > paragraph_end(k)) return std::optional<std::size_t>();
    out.comments.push_back(t.comment(k, e, CommentKind::block, 4, 3));
    return std::optional<std::size_t>(e);
  };
  // The text from k to the line feed that ends it; where the next line
  // starts.
  const auto text_from = [&](std::size_t k) {
    while (k < t.size() && t.at(k) != U'\n') {
      const char32_t c = t.at(k);
      if (c == U'\\') {
        const char32_t d = t.at(k + 1);
        const bool punct =
            d > U' ' && d < 0x7F && std::isalnum(static_cast<int>(d)) == 0;
        k += punct ? 2 : 1;
      } else if (c == U'`') {
        const std::size_t length = run_of(k, t.size(), U'`');
        const std::size_t limit = paragraph_end(k);
        std::size_t j = k + length;
        std::size_t close = t.size();
        while (j < limit) {
          const std::size_t run = run_of(j, t.size(), U'`');
          if (run == length) {
            close = j;
            break;
          }
          j += run == 0 ? 1 : run;
        }
        k = close < t.size() ? close + length : k + length;
      } else if (t.follows(U"<!--", k)) {
        const std::optional<std::size_t> e = html_comment(k, false);
        k = e ? *e : k + 1;
      } else {
        ++k;
      }
    }
    return k + 1;
  };
  bool in_fence = false;
  char32_t fence_char = 0;
  std::size_t fence_length = 0;
  std::size_t list_indent = 0;
  bool paragraph = false;
  while (pos < t.size()) {
    const std::size_t end = t.line_end(pos);
    std::size_t p = pos;
    pos = end + 1;
    for (;;) {
      std::size_t q = p;
      while (q < end && q - p < 3 && t.at(q) == U' ') ++q;
      if (q >= end || t.at(q) != U'>') break;
      p = q + 1;
      if (p < end && is_blank(t.at(p))) ++p;
    }
    std::size_t indent = 0;
    std::size_t first = p;
    for (; first < end && is_blank(t.at(first)); ++first) {
      indent = t.at(first) == U'\t' ? indent + 4 - indent % 4 : indent + 1;
    }
    if (in_fence) {
      const std::size_t run = run_of(first, end, fence_char);
      if (indent <= list_indent + 3 && run >= fence_length &&
          blank_run(first + run, end)) {
        in_fence = false;
      }
      continue;
    }
    if (blank_run(first, end)) {
      paragraph = false;
      continue;
    }
    std::size_t content = first;
    if (indent <= list_indent + 3) {
      std::size_t k = first;
      bool marker = false;
      if (t.at(k) == U'-' || t.at(k) == U'+' || t.at(k) == U'*') {
        ++k;
        marker = true;
      } else {
        while (k < end && k - first < 9 && t.at(k) >= U'0' && t.at(k) <= U'9') {
          ++k;
        }
        marker = k > first && k < end && (t.at(k) == U'.' || t.at(k) == U')');
        if (marker) ++k;
      }
      if (marker && (k >= end || is_blank(t.at(k)) || t.at(k) == U'\r')) {
        std::size_t after = k;
        while (after < end && is_blank(t.at(after))) ++after;
        const std::size_t spaces = after - k;
        list_indent =
            indent + (k - first) + (spaces == 0 || spaces > 4 ? 1 : spaces);
        content = spaces > 4 || after >= end ? k : after;
      }
    }
    if (content == first && !paragraph && indent < list_indent) {
      list_indent = 0;
    }
    if (content == first && !paragraph && indent >= list_indent + 4) continue;
    if (content != first || indent <= list_indent + 3) {
      const char32_t c = t.at(content);
      const std::size_t run =
          c == U'`' || c == U'~' ? run_of(content, end, c) : 0;
      bool tick = false;
      for (std::size_t k = content + run; k < end; ++k) {
        tick = tick || t.at(k) == U'`';
      }
      if (run >= 3 && (c == U'~' || !tick)) {
        in_fence = true;
        fence_char = c;
        fence_length = run;
        paragraph = false;
        continue;
      }
    }
    paragraph = t.at(content) != U'#';
    std::size_t from = content;
    if (t.follows(U"<!--", content)) from = *html_comment(content, true);
    pos = text_from(from);
  }
  return out;
}

}  // namespace

Lexed reference_lex_infra(std::string_view text, model::Language language) {
  switch (language) {
    case model::Language::dockerfile:
      return dockerfile(text);
    case model::Language::hcl:
      return hcl(text);
    case model::Language::markdown:
      return markdown(text);
    case model::Language::sql:
      return sql(text);
    default:
      return {};
  }
}

}  // namespace hushtally::fuzz
