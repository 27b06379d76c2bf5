#include "comments/components.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;
using model::Language;

enum class Host : std::uint8_t { vue, svelte, astro };

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_tag_name_byte(unsigned char b) {
  return is_letter(static_cast<char>(b)) || (b >= '0' && b <= '9') ||
         b == '-' || b == '_' || b == ':' || b == '.' || b >= 0x80;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && util::starts_with_ascii_ci(a, b);
}

// Elements whose content is text in which no comment opens.
bool is_raw_text(std::string_view name) {
  for (const std::string_view raw :
       {"textarea", "title", "xmp", "iframe", "noembed", "noframes"}) {
    if (same_name(name, raw)) return true;
  }
  return false;
}

// An opening tag as far as the parts need it.
struct Tag {
  std::string_view name;
  std::optional<std::string_view> lang;
  std::optional<std::string_view> type;
  bool only_src = true;  // no attribute but `src`
  bool self_closing = false;
};

std::optional<Language> script_language(const Tag& tag, Host host) {
  if (tag.lang) {
    const std::string_view lang = *tag.lang;
    if (same_name(lang, "ts") || same_name(lang, "tsx") ||
        same_name(lang, "typescript")) {
      return Language::typescript;
    }
    if (same_name(lang, "js") || same_name(lang, "jsx") ||
        same_name(lang, "javascript")) {
      return Language::javascript;
    }
    return std::nullopt;
  }
  if (tag.type) {
    const std::string_view type = *tag.type;
    if (same_name(type, "text/typescript") || same_name(type, "text/ts") ||
        same_name(type, "application/typescript")) {
      return Language::typescript;
    }
    if (!type.empty() && !same_name(type, "module") &&
        !same_name(type, "text/javascript") &&
        !same_name(type, "application/javascript") &&
        !same_name(type, "text/babel") && !same_name(type, "text/jsx")) {
      return std::nullopt;  // JSON, a template, ...
    }
  }
  // Astro compiles the scripts it processes as TypeScript and leaves the
  // others (`is:inline`, any attribute but `src`) as written.
  if (host == Host::astro && tag.only_src) return Language::typescript;
  return Language::javascript;
}

std::optional<Language> style_language(const Tag& tag) {
  std::optional<std::string_view> lang = tag.lang;
  if (!lang && tag.type && tag.type->starts_with("text/")) {
    lang = tag.type->substr(5);
  }
  if (!lang || same_name(*lang, "css") || same_name(*lang, "postcss") ||
      same_name(*lang, "pcss")) {
    return Language::css;
  }
  if (same_name(*lang, "scss")) return Language::scss;
  if (same_name(*lang, "sass")) return Language::sass;
  if (same_name(*lang, "less")) return Language::less;
  return std::nullopt;
}

using MarkupStops = Stops<'\n', '<', '{'>;

class ComponentLexer : lexing::Cursor {
 public:
  ComponentLexer(std::string_view text, Extraction& out,
                 const CommentFilter* filter, Host host)
      : Cursor(text, out, filter), host_(host) {}

  void run() {
    if (host_ == Host::vue) {
      top_level();
      return;
    }
    if (host_ == Host::astro) front_matter();
    markup(false);
  }

 private:
  void top_level();
  bool markup(bool in_template);
  void front_matter();
  std::size_t fence_end(std::size_t at) const;
  void end_punct();
  void angle(bool in_template, std::size_t& depth);
  void html_comment();
  Tag tag();
  void attribute_value(Tag& tag, std::string_view name);
  std::size_t raw_content(std::string_view name);
  void element_content(const Tag& tag);
  void skip_to(std::size_t end);
  void skip_past(char closer);
  void expression();
  void vue_interpolation();

  Host host_;
};

// Vue's top level: the template, scripts, styles and custom blocks, each
// ending with a recorded `>`, and comments between them.
void ComponentLexer::top_level() {
  while (i_ < n_) {
    if (!at_stop<Stops<'\n', '<'>>()) continue;
    if (text_[i_] == '\n') {
      new_line();
      continue;
    }
    if (!is_letter(peek(i_ + 1))) {
      std::size_t depth = 0;
      angle(false, depth);
      continue;
    }
    const Tag opened = tag();
    if (!opened.self_closing) {
      if (same_name(opened.name, "template") &&
          (!opened.lang || same_name(*opened.lang, "html"))) {
        if (!markup(true)) return;
      } else {
        element_content(opened);
      }
    }
    end_punct();
  }
}

// The `>` just before the cursor, which ends a top-level element.
void ComponentLexer::end_punct() {
  if (i_ == 0 || text_[i_ - 1] != '>') return;
  --i_;
  punct('>');
  ++i_;
}

// Markup up to the end of the text or, in a Vue template, just past the
// `</template>` that closes it: false when the text ends first.
bool ComponentLexer::markup(bool in_template) {
  std::size_t depth = 1;
  while (i_ < n_) {
    if (!at_stop<MarkupStops>()) continue;
    switch (text_[i_]) {
      case '\n':
        new_line();
        break;
      case '{':
        if (host_ != Host::vue) {
          expression();
        } else if (peek(i_ + 1) == '{') {
          vue_interpolation();
        } else {
          code();
        }
        break;
      default:
        angle(in_template, depth);
        if (in_template && depth == 0) return true;
        break;
    }
  }
  return false;
}

// The '<' at the cursor: a comment, a doctype or processing instruction, a
// closing tag, an element (whose content a script, a style or a raw text
// element takes up), or text.
void ComponentLexer::angle(bool in_template, std::size_t& depth) {
  if (text_.substr(i_, 4) == "<!--") {
    html_comment();
    return;
  }
  const char next = peek(i_ + 1);
  if (next == '!' || next == '?') {
    skip_past('>');
    return;
  }
  if (next == '/' && is_letter(peek(i_ + 2))) {
    const std::size_t name_start = i_ + 2;
    std::size_t j = name_start;
    while (j < n_ && is_tag_name_byte(byte(j))) ++j;
    const std::string_view name = text_.substr(name_start, j - name_start);
    skip_past('>');
    if (in_template && same_name(name, "template")) --depth;
    return;
  }
  if (!is_letter(next)) {
    code();
    return;
  }
  const Tag opened = tag();
  if (opened.self_closing) return;
  const bool script = same_name(opened.name, "script");
  const bool style = same_name(opened.name, "style");
  if (script || style) {
    // A Vue template renders neither; the other hosts make parts of both.
    if (in_template) {
      skip_to(raw_content(opened.name));
      skip_past('>');
    } else {
      element_content(opened);
    }
  } else if (is_raw_text(opened.name)) {
    skip_to(raw_content(opened.name));
    skip_past('>');
  } else if (in_template && same_name(opened.name, "template")) {
    ++depth;
  }
}

void ComponentLexer::html_comment() {
  std::size_t end = n_;
  std::size_t closer = 0;
  if (text_.substr(i_ + 4, 1) == ">") {
    end = i_ + 5;  // <!-->
    closer = 1;
  } else if (text_.substr(i_ + 4, 2) == "->") {
    end = i_ + 6;  // <!--->
    closer = 2;
  } else {
    for (std::size_t j = text_.find("--", i_ + 4); j != k_npos;
         j = text_.find("--", j + 1)) {
      if (peek(j + 2) == '>') {
        end = j + 3;
        closer = 3;
        break;
      }
      if (peek(j + 2) == '!' && peek(j + 3) == '>') {
        end = j + 4;
        closer = 4;
        break;
      }
    }
  }
  // In `<!-->` the closer overlaps the opener.
  delimited_comment(end, i_ + 4, std::max(end - closer, i_ + 4));
}

// The opening tag at the cursor, through its `>` (or the end of the text).
Tag ComponentLexer::tag() {
  Tag found;
  const std::size_t name_start = i_ + 1;
  std::size_t j = name_start;
  while (j < n_ && is_tag_name_byte(byte(j))) ++j;
  found.name = text_.substr(name_start, j - name_start);
  i_ = j;
  code_seen_ = true;
  for (;;) {
    while (i_ < n_ && is_space(text_[i_])) {
      if (text_[i_] == '\n') {
        new_line();
        code_seen_ = true;
      } else {
        ++i_;
      }
    }
    if (i_ >= n_) return found;
    const char c = text_[i_];
    if (c == '>') {
      ++i_;
      return found;
    }
    if (c == '/' && peek(i_ + 1) == '>') {
      i_ += 2;
      found.self_closing = true;
      return found;
    }
    if (c == '{' && host_ != Host::vue) {
      found.only_src = false;
      expression();
      continue;
    }
    const std::size_t start = i_;
    while (i_ < n_ && !is_space(text_[i_]) && text_[i_] != '>' &&
           text_[i_] != '=' && !(text_[i_] == '/' && peek(i_ + 1) == '>')) {
      ++i_;
    }
    if (i_ == start) ++i_;  // a stray '=' or '/'
    const std::string_view name = text_.substr(start, i_ - start);
    if (!same_name(name, "src")) found.only_src = false;
    std::size_t k = i_;
    while (k < n_ && (text_[k] == ' ' || text_[k] == '\t')) ++k;
    if (k < n_ && text_[k] == '=') {
      i_ = k + 1;
      attribute_value(found, name);
    } else if (same_name(name, "lang")) {
      found.lang = std::string_view();
    }
  }
}

// The value after an attribute's `=`: quoted (in Svelte with `{...}`
// expressions inside), an expression, or unquoted.
void ComponentLexer::attribute_value(Tag& tag, std::string_view name) {
  while (i_ < n_ && (text_[i_] == ' ' || text_[i_] == '\t')) ++i_;
  std::string_view value;
  if (i_ < n_ && (text_[i_] == '"' || text_[i_] == '\'')) {
    const char quote = text_[i_];
    const std::size_t start = ++i_;
    for (;;) {
      i_ = host_ == Host::svelte ? Stops<'"', '\'', '\n', '{'>::next(text_, i_)
                                 : Stops<'"', '\'', '\n'>::next(text_, i_);
      if (i_ >= n_) break;
      if (text_[i_] == quote) break;
      if (text_[i_] == '\n') {
        line_feed_at(i_);
        ++i_;
      } else if (text_[i_] == '{') {
        expression();
      } else {
        ++i_;
      }
    }
    value = text_.substr(start, std::min(i_, n_) - start);
    if (i_ < n_) ++i_;
  } else if (i_ < n_ && text_[i_] == '{' && host_ != Host::vue) {
    expression();
    return;
  } else {
    const std::size_t start = i_;
    while (i_ < n_ && !is_space(text_[i_]) && text_[i_] != '>') ++i_;
    value = text_.substr(start, i_ - start);
  }
  if (same_name(name, "lang")) tag.lang = value;
  if (same_name(name, "type")) tag.type = value;
}

// Where the closing tag of the raw text element `name` opened at the
// cursor starts (its '<'), or the end of the text.
std::size_t ComponentLexer::raw_content(std::string_view name) {
  for (std::size_t j = text_.find("</", i_); j != k_npos;
       j = text_.find("</", j + 2)) {
    const std::string_view rest = text_.substr(j + 2);
    if (rest.size() >= name.size() && util::starts_with_ascii_ci(rest, name) &&
        (rest.size() == name.size() || is_space(rest[name.size()]) ||
         rest[name.size()] == '>' || rest[name.size()] == '/')) {
      return j;
    }
  }
  return n_;
}

// The content of a top-level Vue block, or of a script or style: a part in
// the language its tag names, else raw text; then its closing tag.
void ComponentLexer::element_content(const Tag& tag) {
  const std::size_t close = raw_content(tag.name);
  std::optional<Language> language;
  if (same_name(tag.name, "script")) language = script_language(tag, host_);
  if (same_name(tag.name, "style")) language = style_language(tag);
  if (language && close > i_) {
    const lexing::Position at = position_at(i_);
    out_.parts.push_back({*language, i_, close - i_, at.line, at.column});
  }
  skip_to(close);
  skip_past('>');
}

// Moves the cursor to `end`, counting the line feeds passed.
void ComponentLexer::skip_to(std::size_t end) {
  for (std::size_t j = text_.find('\n', i_); j < end;
       j = text_.find('\n', j + 1)) {
    line_feed_at(j);
  }
  i_ = end;
  code_seen_ = true;
}

void ComponentLexer::skip_past(char closer) {
  const std::size_t at = text_.find(closer, i_);
  skip_to(at == k_npos ? n_ : at + 1);
}

// A Svelte or Astro `{...}` at the cursor, through its closing brace: its
// braces nest, and its strings, template literals and comments are
// JavaScript's.
void ComponentLexer::expression() {
  // Each open brace, and whether it opened a template literal's
  // substitution, to take the literal up again when it closes.
  std::vector<bool> braces{false};
  std::size_t j = i_ + 1;
  bool in_template = false;
  while (j < n_ && !braces.empty()) {
    if (in_template) {
      j = Stops<'`', '\\', '$', '\n'>::next(text_, j);
      if (j >= n_) break;
      const char c = text_[j];
      if (c == '\n') {
        line_feed_at(j);
        ++j;
      } else if (c == '\\') {
        if (peek(j + 1) == '\n') line_feed_at(j + 1);
        j += 2;
      } else if (c == '$' && peek(j + 1) == '{') {
        braces.push_back(true);
        in_template = false;
        j += 2;
      } else if (c == '$') {
        ++j;
      } else {
        in_template = false;
        ++j;
      }
      continue;
    }
    j = Stops<'{', '}', '"', '\'', '`', '/', '\n'>::next(text_, j);
    if (j >= n_) break;
    const char c = text_[j];
    switch (c) {
      case '\n':
        line_feed_at(j);
        ++j;
        break;
      case '{':
        braces.push_back(false);
        ++j;
        break;
      case '}':
        in_template = braces.back();
        braces.pop_back();
        ++j;
        break;
      case '`':
        in_template = true;
        ++j;
        break;
      case '/':
        if (peek(j + 1) == '/') {
          const std::size_t feed = text_.find('\n', j);
          j = feed == k_npos ? n_ : feed;
        } else if (peek(j + 1) == '*') {
          const std::size_t close = text_.find("*/", j + 2);
          const std::size_t end = close == k_npos ? n_ : close + 2;
          for (std::size_t k = text_.find('\n', j); k < end;
               k = text_.find('\n', k + 1)) {
            line_feed_at(k);
          }
          j = end;
        } else {
          ++j;
        }
        break;
      default:
        j = c == '"' ? string_end<'"', true, false, true>(j)
                     : string_end<'\'', true, false, true>(j);
        break;
    }
  }
  i_ = std::min(j, n_);
  code_seen_ = true;
}

// A Vue `{{ ... }}` at the cursor, through its `}}`.
void ComponentLexer::vue_interpolation() {
  const std::size_t close = text_.find("}}", i_ + 2);
  skip_to(close == k_npos ? n_ : close + 2);
}

// Astro's `---` front matter, when the text begins with one: TypeScript up
// to the line that closes it.
void ComponentLexer::front_matter() {
  std::size_t open = 0;
  while (open < n_ && is_space(text_[open])) ++open;
  const std::size_t open_end = fence_end(open);
  if (open_end == k_npos) return;
  skip_to(std::min(open_end + 1, n_));
  code_seen_ = false;
  const std::size_t start = i_;
  std::size_t line = start;
  std::size_t close_end = k_npos;
  while (line < n_) {
    std::size_t content = line;
    while (content < n_ && (text_[content] == ' ' || text_[content] == '\t')) {
      ++content;
    }
    close_end = fence_end(content);
    if (close_end != k_npos) break;
    const std::size_t feed = text_.find('\n', line);
    line = feed == k_npos ? n_ : feed + 1;
  }
  if (line > start) {
    const lexing::Position at = position_at(start);
    out_.parts.push_back(
        {Language::typescript, start, line - start, at.line, at.column});
  }
  skip_to(line);
  if (close_end != k_npos) skip_to(close_end);
}

// Just after a `---` fence line's last blank (at its line feed or the end)
// when one starts at `at`; k_npos otherwise.
std::size_t ComponentLexer::fence_end(std::size_t at) const {
  if (text_.substr(at, 3) != "---") return k_npos;
  std::size_t k = at + 3;
  while (k < n_ && (text_[k] == ' ' || text_[k] == '\t' || text_[k] == '\r')) {
    ++k;
  }
  return k == n_ || text_[k] == '\n' ? k : k_npos;
}

}  // namespace

void lex_vue(std::string_view text, Extraction& out,
             const CommentFilter* filter) {
  ComponentLexer(text, out, filter, Host::vue).run();
}

void lex_svelte(std::string_view text, Extraction& out,
                const CommentFilter* filter) {
  ComponentLexer(text, out, filter, Host::svelte).run();
}

void lex_astro(std::string_view text, Extraction& out,
               const CommentFilter* filter) {
  ComponentLexer(text, out, filter, Host::astro).run();
}

}  // namespace hushtally::comments
