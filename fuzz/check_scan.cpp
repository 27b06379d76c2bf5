#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker.h"
#include "checks.h"
#include "comments/lexer.h"
#include "model/suppression.h"
#include "reference_lexer.h"
#include "scan/language.h"
#include "scan/notebook.h"
#include "scan/order.h"
#include "scan/pipeline.h"
#include "tools/registry.h"
#include "tools/rust.h"
#include "tools/scanner.h"
#include "util/text.h"

namespace hushtally::fuzz {
namespace {

using comments::Attribute;
using comments::Comment;
using comments::CommentKind;
using comments::Extraction;
using comments::Punct;
using model::Language;
using model::Suppression;
using model::Tool;

constexpr Language k_languages[] = {
    Language::python,     Language::rust,   Language::javascript,
    Language::typescript, Language::shell,  Language::yaml,
    Language::toml,       Language::java,   Language::kotlin,
    Language::scala,      Language::c,      Language::cpp,
    Language::objc,       Language::go,     Language::css,
    Language::scss,       Language::less,   Language::sass,
    Language::vue,        Language::svelte, Language::astro,
    Language::other,      Language::ruby,   Language::php,
    Language::notebook,   Language::csharp, Language::swift,
    Language::dockerfile, Language::hcl,    Language::markdown,
    Language::sql,
};

std::string_view file_name_for(Language language) {
  switch (language) {
    case Language::python:
      return "fuzz.py";
    case Language::rust:
      return "fuzz.rs";
    case Language::javascript:
      return "fuzz.js";
    case Language::typescript:
      return "fuzz.ts";
    case Language::shell:
      return "fuzz.sh";
    case Language::yaml:
      return "fuzz.yml";
    case Language::toml:
      return "fuzz.toml";
    case Language::java:
      return "Fuzz.java";
    case Language::kotlin:
      return "Fuzz.kt";
    case Language::scala:
      return "Fuzz.scala";
    case Language::c:
      return "fuzz.c";
    case Language::cpp:
      return "fuzz.cpp";
    case Language::objc:
      return "fuzz.m";
    case Language::go:
      return "fuzz.go";
    case Language::css:
      return "fuzz.css";
    case Language::scss:
      return "fuzz.scss";
    case Language::less:
      return "fuzz.less";
    case Language::sass:
      return "fuzz.sass";
    case Language::vue:
      return "Fuzz.vue";
    case Language::svelte:
      return "Fuzz.svelte";
    case Language::astro:
      return "fuzz.astro";
    case Language::ruby:
      return "fuzz.rb";
    case Language::php:
      return "fuzz.php";
    case Language::dockerfile:
      return "Dockerfile";
    case Language::hcl:
      return "fuzz.tf";
    case Language::markdown:
      return "fuzz.md";
    case Language::sql:
      return "fuzz.sql";
    case Language::notebook:
      return "fuzz.ipynb";
    case Language::csharp:
      return "Fuzz.cs";
    case Language::swift:
      return "Fuzz.swift";
    case Language::other:
      return "fuzz.txt";
  }
  return "fuzz.txt";
}

bool is_c_family(Language language) {
  return language == Language::c || language == Language::cpp ||
         language == Language::objc;
}

bool is_slash_language(Language language) {
  return language == Language::javascript || language == Language::typescript ||
         language == Language::rust || language == Language::java ||
         language == Language::kotlin || language == Language::scala ||
         language == Language::go || is_c_family(language) ||
         language == Language::csharp || language == Language::swift;
}

bool is_style_language(Language language) {
  return language == Language::css || language == Language::scss ||
         language == Language::less || language == Language::sass;
}

bool is_component(Language language) {
  return language == Language::vue || language == Language::svelte ||
         language == Language::astro;
}

// The languages whose annotations are attributes.
bool has_annotations(Language language) {
  return language == Language::java || language == Language::kotlin;
}

// The markers a line comment of `language` may open with.
std::vector<std::string_view> line_markers(Language language) {
  if (is_slash_language(language) || is_style_language(language)) return {"//"};
  if (language == Language::hcl) return {"#", "//"};
  if (language == Language::sql) return {"--", "#"};
  if (language == Language::markdown) return {};
  if (language == Language::php) return {"//", "#"};
  return {"#"};
}

// The opener and closer of a block comment of `language`; none for a
// language without block comments.
std::optional<std::pair<std::string_view, std::string_view>> block_markers(
    Language language) {
  if (is_slash_language(language) || is_style_language(language) ||
      language == Language::hcl || language == Language::sql ||
      language == Language::php) {
    return std::pair<std::string_view, std::string_view>{"/*", "*/"};
  }
  if (language == Language::markdown) {
    return std::pair<std::string_view, std::string_view>{"<!--", "-->"};
  }
  return std::nullopt;
}

// Which tools may look at a file of `language`.
bool should_apply(Tool tool, Language language) {
  const std::string_view name = tools::name_of(tool);
  const bool script =
      language == Language::javascript || language == Language::typescript;
  if (name == "eslint" || name == "biome" || name == "typescript" ||
      name == "oxlint") {
    return script || is_component(language);
  }
  if (name == "deno" || name == "tslint" || name == "istanbul" ||
      name == "c8") {
    return script;
  }
  if (name == "stylelint") {
    return is_style_language(language) || is_component(language);
  }
  if (name == "prettier") {
    return script || is_component(language) || language == Language::yaml ||
           (is_style_language(language) && language != Language::sass);
  }
  if (name == "svelte") return language == Language::svelte;
  if (name == "ruff" || name == "mypy" || name == "pyright" || name == "ty" ||
      name == "pylint" || name == "bandit" || name == "coverage" ||
      name == "pyre") {
    return language == Language::python || language == Language::notebook;
  }
  if (name == "rust") return language == Language::rust;
  if (name == "shellcheck") return language == Language::shell;
  if (name == "java" || name == "spotbugs" || name == "pmd" ||
      name == "checkstyle") {
    return language == Language::java;
  }
  if (name == "kotlin") return language == Language::kotlin;
  if (name == "hadolint") return language == Language::dockerfile;
  if (name == "tflint") return language == Language::hcl;
  if (name == "tfsec" || name == "trivy") {
    return language == Language::hcl || language == Language::yaml ||
           language == Language::dockerfile;
  }
  if (name == "yamllint" || name == "ansible-lint") {
    return language == Language::yaml;
  }
  if (name == "markdownlint") return language == Language::markdown;
  if (name == "sqlfluff") return language == Language::sql;
  if (name == "checkov" || name == "semgrep" || name == "gitleaks" ||
      name == "detect-secrets" || name == "trufflehog") {
    return language != Language::other;
  }
  if (name == "csharp" || name == "resharper") {
    return language == Language::csharp;
  }
  if (name == "swiftlint") return language == Language::swift;
  if (name == "golangci-lint" || name == "staticcheck" || name == "gosec" ||
      name == "revive") {
    return language == Language::go;
  }
  if (name == "wordwarden" || name == "sonarqube") {
    return language != Language::other;
  }
  if (name == "clang-tidy" || name == "gcc" || name == "clang") {
    return is_c_family(language);
  }
  if (name == "cppcheck" || name == "msvc") {
    return language == Language::c || language == Language::cpp;
  }
  if (name == "rubocop" || name == "standard" || name == "sorbet") {
    return language == Language::ruby;
  }
  if (name == "phpcs" || name == "phpstan" || name == "psalm") {
    return language == Language::php;
  }
  return false;
}

struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// Positions in one text worked out the plain way: lines from line feeds,
// columns as code points since the line's start.
class Positions {
 public:
  explicit Positions(std::string_view text) : text_(text) {
    // The first line starts at 0 even in an empty text, so at() finds a line for any offset.
    // `ab\ncd` gives the starts 0 and 3, and a final line feed adds an empty last line.
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  Position at(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    const std::size_t start = starts_[line - 1];
    return {util::saturate_u32(line),
            util::saturating_add(1, util::count_code_points(
                                        text_.substr(start, offset - start)))};
  }

  // The offset of a position on a line of the text, up to just after its
  // last character; nothing for a position that is not in the text.
  std::optional<std::size_t> offset_of(std::uint32_t line,
                                       std::uint32_t column) const {
    if (line == 0 || line > starts_.size() || column == 0) return std::nullopt;
    std::size_t i = starts_[line - 1];
    for (std::uint32_t c = 1; c < column; ++c) {
      if (i >= text_.size() || text_[i] == '\n') return std::nullopt;
      util::decode_at(text_, i);
    }
    return i;
  }

  // UTF-8 continuation bytes have the top bits 10, so an offset pointing at one is inside a
  // character. For `é`, bytes C3 A9, offset 1 is no boundary, while 0 and 2, the end of the text,
  // are.
  bool is_boundary(std::size_t offset) const {
    return offset >= text_.size() ||
           (static_cast<unsigned char>(text_[offset]) & 0xC0) != 0x80;
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Compares addresses, not contents: an equal string stored elsewhere is not inside. Integers are
// used because C++ does not specify the order of pointers into unrelated objects. An empty view at
// the very end of `outer` passes.
bool lies_within(std::string_view inner, std::string_view outer) {
  const auto begin = reinterpret_cast<std::uintptr_t>(inner.data());
  const auto outer_begin = reinterpret_cast<std::uintptr_t>(outer.data());
  return begin >= outer_begin &&
         begin + inner.size() <= outer_begin + outer.size();
}

// Requires that `inner` lies within `outer`; otherwise the unsigned subtraction gives a
// meaningless number.
std::size_t offset_in(std::string_view inner, std::string_view outer) {
  return static_cast<std::size_t>(
      reinterpret_cast<std::uintptr_t>(inner.data()) -
      reinterpret_cast<std::uintptr_t>(outer.data()));
}

bool only_whitespace(std::string_view text) {
  return util::trim_start(text).empty();
}

std::uint32_t count_line_feeds(std::string_view text) {
  return util::saturate_u32(
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

class ScanCheck {
 public:
  ScanCheck(std::string_view text, Language language)
      : text_(text), language_(language), positions_(text) {}

  void extraction(const Extraction& found);
  void suppressions(Tool tool, const tools::SourceFile& file,
                    const std::vector<Suppression>& found);
  Checker& checker() { return check_; }

 private:
  // Checks that `view` lies in the text at a code point boundary and starts
  // at (line, column); returns its offset.
  std::size_t placed(std::string_view view, std::uint32_t line,
                     std::uint32_t column);
  void comment(const Comment& c, Language language);
  void part(const comments::Part& p);
  void attribute(const Attribute& a, const std::vector<Comment>& comments);
  void pragma(const Attribute& a);
  void section(const Attribute& a);
  void puncts(const std::vector<Punct>& found);
  void breaks(const std::vector<comments::CommandBreak>& found);
  void own_line_comments_found(const std::vector<Comment>& found);
  void suppression(const Suppression& s, Tool tool,
                   const tools::SourceFile& file);

  std::string_view text_;
  Language language_;
  Positions positions_;
  Checker check_;
  std::size_t consumed_ = 0;  // where the last comment or attribute ended
  std::size_t part_end_ = std::string_view::npos;  // of the part being read
};

std::size_t ScanCheck::placed(std::string_view view, std::uint32_t line,
                              std::uint32_t column) {
  // Without this stop the offset below would be meaningless. The 0 returned is no real offset, so
  // callers test failed() before using it.
  if (!check_.expect(lies_within(view, text_), "view lies inside the text")) {
    return 0;
  }
  const std::size_t offset = offset_in(view, text_);
  check_.expect(positions_.is_boundary(offset) &&
                    positions_.is_boundary(offset + view.size()),
                "view starts and ends at code point boundaries");
  check_.expect(line >= 1 && column >= 1, "positions are at least 1");
  check_.expect(positions_.at(offset) == Position{line, column},
                "line and column are those of its first character");
  return offset;
}

void ScanCheck::comment(const Comment& c, Language language) {
  const std::size_t offset = placed(c.raw, c.line, c.column);
  if (check_.failed()) return;
  check_.expect(offset >= consumed_,
                "comments are in text order and do not overlap");
  consumed_ = offset + c.raw.size();
  check_.expect(lies_within(c.text, c.raw), "text lies inside raw");
  check_.expect(c.end_line >= c.line, "end_line >= line");
  const Position end = positions_.at(offset + c.raw.size());
  if (c.kind == CommentKind::line) {
    // PHP has both markers, HCL and SQL two of their own.
    std::size_t marker = 0;
    for (const std::string_view m : line_markers(language)) {
      if (c.raw.starts_with(m)) marker = std::max(marker, m.size());
    }
    check_.expect(marker > 0, "a line comment starts with its marker");
    check_.expect(c.text == c.raw.substr(std::min(marker, c.raw.size())),
                  "text is raw without its marker");
    // In C a backslash right before the line feed continues the comment.
    bool continued_only = true;
    for (std::size_t feed = c.raw.find('\n'); feed != std::string_view::npos;
         feed = c.raw.find('\n', feed + 1)) {
      const std::string_view before = c.raw.substr(0, feed);
      continued_only = continued_only && is_c_family(language_) &&
                       (before.ends_with('\\') || before.ends_with("\\\r"));
    }
    check_.expect(continued_only && !c.raw.ends_with('\r'),
                  "a line comment holds no line feed (but a continued one) "
                  "and no final CR");
    // After it comes the end of the text or the line break that ends it:
    // in JavaScript LF, CR, U+2028 or U+2029, in Python LF or CR, elsewhere
    // a line feed, which carriage returns may precede; in shell, one inside
    // a backquoted command ends at its backquote, in PHP at a closing tag.
    const bool script =
        language == Language::javascript || language == Language::typescript;
    const bool python = language == Language::python;
    const std::string_view rest = text_.substr(offset + c.raw.size());
    // In a part, at the part's end too (`<style>// a</style>`).
    bool at_break = rest.empty() || rest[0] == '\n';
    if (script) {
      at_break = at_break || rest[0] == '\r' || rest.starts_with("\u2028") ||
                 rest.starts_with("\u2029");
    } else if (python) {
      at_break = at_break || rest[0] == '\r';
    } else {
      const std::size_t after = rest.find_first_not_of('\r');
      at_break = after == std::string_view::npos || rest[after] == '\n' ||
                 (language == Language::shell && rest[after] == '`') ||
                 (language == Language::php && rest.substr(after, 2) == "?>");
    }
    at_break = at_break || offset + c.raw.size() == part_end_;
    check_.expect(at_break, "a line comment runs to its line's end");
    const bool inner_break =
        (script && (c.raw.find('\r') != std::string_view::npos ||
                    c.raw.find("\u2028") != std::string_view::npos ||
                    c.raw.find("\u2029") != std::string_view::npos)) ||
        (python && c.raw.find('\r') != std::string_view::npos);
    check_.expect(!inner_break,
                  "a line comment holds no line break of its language");
    check_.expect(Position{c.end_line, c.end_column} == end,
                  "a line comment ends after its last character kept");
  } else if (is_component(language)) {
    check_.expect(c.raw.starts_with("<!--") && lies_within(c.text, c.raw) &&
                      offset_in(c.text, c.raw) == 4,
                  "an HTML comment starts with <!-- and its text after it");
    const std::string_view closer =
        c.raw.substr(std::min(c.raw.size(), 4 + c.text.size()));
    check_.expect(closer.empty() || closer == "-->" || closer == "--!>" ||
                      closer == ">" || closer == "->",
                  "an HTML comment's text runs to its closer");
    check_.expect(Position{c.end_line, c.end_column} == end,
                  "a block comment ends after its last character");
  } else if (language == Language::ruby) {
    check_.expect(c.raw.starts_with("=begin") && lies_within(c.text, c.raw) &&
                      (offset == 0 || text_[offset - 1] == '\n'),
                  "a Ruby document starts with =begin at a line's start");
    check_.expect(Position{c.end_line, c.end_column} == end,
                  "a Ruby document ends after its last character");
  } else {
    const auto markers = block_markers(language);
    check_.expect(markers && c.raw.starts_with(markers->first),
                  "a block comment starts with its language's opener");
    if (!markers || check_.failed()) return;
    const auto [open, close] = *markers;
    std::string_view body = c.raw.substr(open.size());
    // HTML's `<!-->` closes where it opens.
    if (language == Language::markdown && body.starts_with(">")) {
      body = {};
    } else if (language == Language::markdown && body.starts_with("->")) {
      body = {};
    } else if (c.raw.size() >= open.size() + close.size() &&
               c.raw.ends_with(close)) {
      body.remove_suffix(close.size());
    }
    check_.expect(c.text == body, "text is raw without its opener and closer");
    check_.expect(Position{c.end_line, c.end_column} == end,
                  "a block comment ends after its last character");
  }
  if (c.own_line) {
    const std::size_t feed =
        offset == 0 ? std::string_view::npos : text_.rfind('\n', offset - 1);
    const std::size_t from = feed == std::string_view::npos ? 0 : feed + 1;
    check_.expect(only_whitespace(text_.substr(from, offset - from)),
                  "an own-line comment has only whitespace before it");
  }
}

void ScanCheck::attribute(const Attribute& a,
                          const std::vector<Comment>& comments) {
  const std::size_t offset = placed(a.raw, a.line, a.column);
  if (check_.failed()) return;
  check_.expect(offset >= consumed_, "attributes are in text order");
  consumed_ = offset + a.raw.size();
  check_.expect(Position{a.end_line, a.end_column} ==
                    positions_.at(offset + a.raw.size()),
                "an attribute ends after its last character");
  if (has_annotations(language_)) {
    check_.expect(
        a.raw.starts_with('@') && a.text == a.raw.substr(1) && !a.inner,
        "an annotation is its text after the @");
    return;
  }
  if (language_ == Language::csharp) {
    section(a);
    return;
  }
  if (!check_.expect(a.raw.starts_with('#') && lies_within(a.text, a.raw),
                     "an attribute starts with # and holds its text")) {
    return;
  }
  const std::size_t open = offset_in(a.text, a.raw);
  check_.expect(open >= 2 && a.raw[open - 1] == '[',
                "attribute text starts after a [");
  const std::size_t end = open + a.text.size();
  check_.expect(
      end == a.raw.size() || (end + 1 == a.raw.size() && a.raw.back() == ']'),
      "attribute text runs to the final ]");
  // Between `#` and `[`: whitespace, the `!` of an inner attribute, and
  // comments, which are recorded.
  std::string prefix;
  for (std::size_t k = 1; k + 1 < open;) {
    const auto at = std::find_if(
        comments.begin(), comments.end(),
        [&](const Comment& c) { return c.raw.data() == a.raw.data() + k; });
    if (at != comments.end()) {
      k += at->raw.size();
      continue;
    }
    std::size_t next = k;
    if (!util::is_whitespace(util::decode_at(a.raw, next))) {
      prefix += a.raw.substr(k, next - k);
    }
    k = next;
  }
  check_.expect(prefix == (a.inner ? "!" : ""),
                "between # and [ only whitespace, comments and the inner !");
}

// A C# attribute section, its text inside the brackets.
void ScanCheck::section(const Attribute& a) {
  check_.expect(!a.inner && a.raw.size() >= 2 && a.raw.back() == ']' &&
                    a.text == a.raw.substr(1, a.raw.size() - 2),
                "a section is its text in brackets");
}

// A C pragma: a `#pragma` line, whose text follows the word and runs to its
// end, or an operator, whose text lies inside its parentheses.
void ScanCheck::pragma(const Attribute& a) {
  const std::size_t offset = placed(a.raw, a.line, a.column);
  if (check_.failed()) return;
  check_.expect(offset >= consumed_, "attributes are in text order");
  consumed_ = offset + a.raw.size();
  if (!check_.expect(lies_within(a.text, a.raw), "a pragma holds its text")) {
    return;
  }
  const std::size_t open = offset_in(a.text, a.raw);
  if (a.raw.starts_with('#')) {
    std::string_view word = a.raw.substr(1, open - 1);
    while (word.starts_with(' ') || word.starts_with('\t')) {
      word.remove_prefix(1);
    }
    check_.expect(
        word == "pragma" && open + a.text.size() == a.raw.size() && !a.inner,
        "a #pragma line's text follows the word and runs to its end");
    check_.expect(!a.raw.ends_with('\r'), "a #pragma line has no final CR");
  } else {
    check_.expect(
        (a.raw.starts_with("_Pragma") || a.raw.starts_with("__pragma")) &&
            a.raw.ends_with(')') && open + a.text.size() < a.raw.size() &&
            a.raw.find('\n') == std::string_view::npos,
        "an operator is on one line, its text inside its parentheses");
  }
  check_.expect(Position{a.end_line, a.end_column} ==
                    positions_.at(offset + a.raw.size()),
                "a pragma ends after its last character");
}

// In JavaScript nothing but a block comment, a template literal, a string
// continued by a backslash or the text of a JSX element spans a line feed,
// so without those every line that starts with `//` holds an own-line
// comment: no regex literal or stray quote can hide it. An element is JSX
// only when it closes, with `</` or `/>`.
void ScanCheck::own_line_comments_found(const std::vector<Comment>& found) {
  if (language_ != Language::javascript && language_ != Language::typescript) {
    return;
  }
  if (text_.find('`') != std::string_view::npos ||
      text_.find("</") != std::string_view::npos ||
      text_.find("/>") != std::string_view::npos) {
    return;
  }
  std::size_t start = 0;
  while (start <= text_.size()) {
    const std::size_t feed = text_.find('\n', start);
    const std::size_t end =
        feed == std::string_view::npos ? text_.size() : feed;
    const std::size_t marker =
        start + util::leading_whitespace(text_.substr(start, end - start));
    const bool continued = start >= 2 && text_[start - 2] == '\\';
    const bool in_block =
        std::any_of(found.begin(), found.end(), [&](const Comment& c) {
          const std::size_t from = offset_in(c.raw, text_);
          return c.kind == CommentKind::block && from < marker &&
                 marker < from + c.raw.size();
        });
    if (!continued && !in_block && text_.substr(marker, 2) == "//") {
      check_.about("line at byte " + std::to_string(start));
      check_.expect(std::any_of(found.begin(), found.end(),
                                [&](const Comment& c) {
                                  return c.raw.data() ==
                                             text_.data() + marker &&
                                         c.own_line;
                                }),
                    "a line starting with // holds an own-line comment");
      if (check_.failed()) return;
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
}

// Where a punct stands: its own character, or in Go a semicolon that the
// language inserts at a line feed, at the end of the text or at the `/*`
// of a comment that spans lines, and a clause at its `case` or `default`.
bool stands_at(std::string_view text, std::size_t offset, char ch) {
  const std::string_view rest = text.substr(offset);
  switch (ch) {
    case '\n':
      return rest.empty() || rest.starts_with('\n') || rest.starts_with("/*");
    case 'c':
      return rest.starts_with("case") || rest.starts_with("default");
    default:
      return rest.starts_with(ch);
  }
}

void ScanCheck::puncts(const std::vector<Punct>& found) {
  const std::string_view kinds = language_ == Language::vue      ? ">"
                                 : language_ == Language::rust   ? "()[]{};"
                                 : language_ == Language::kotlin ? "()[]{};,=\n"
                                 : language_ == Language::go  ? "()[]{};,:\nc"
                                 : language_ == Language::hcl ? "{}"
                                                              : "()[]{};,=";
  Position last{0, 0};
  for (const Punct& p : found) {
    check_.about("punct at " + std::to_string(p.line) + ':' +
                 std::to_string(p.column));
    const auto offset = positions_.offset_of(p.line, p.column);
    check_.expect(offset && stands_at(text_, *offset, p.ch),
                  "the punct's character stands at its position");
    check_.expect(offset && *offset == p.offset,
                  "the punct's offset is that of its position");
    check_.expect(kinds.find(p.ch) != std::string_view::npos,
                  "a punct is one its language records");
    check_.expect(
        p.line > last.line || (p.line == last.line && p.column > last.column),
        "puncts are in text order");
    last = {p.line, p.column};
    if (check_.failed()) return;
  }
}

void ScanCheck::extraction(const Extraction& found) {
  std::size_t index = 0;
  for (const Comment& c : found.comments) {
    check_.about("comment " + std::to_string(index++));
    comment(c, language_);
    if (check_.failed()) return;
  }
  check_.about("extraction");
  check_.expect(lexed_from(found) == reference_lex(text_, language_),
                "the lexer gives what the rules read one step at a time do");
  own_line_comments_found(found.comments);
  if (check_.failed()) return;
  std::size_t parts_end = 0;
  for (const comments::Part& p : found.parts) {
    check_.about("part at byte " + std::to_string(p.offset));
    check_.expect(is_component(language_) && p.offset >= parts_end,
                  "parts are a component's, in text order, apart");
    parts_end = p.offset + p.size;
    part(p);
    if (check_.failed()) return;
    for (const Comment& c : found.comments) {
      const std::size_t at = offset_in(c.raw, text_);
      check_.expect(at + c.raw.size() <= p.offset || at >= parts_end,
                    "no comment of the host lies in a part");
    }
  }
  if (language_ == Language::vue) {
    check_.about("extraction");
    check_.expect(found.attributes.empty(), "a component has no attributes");
    puncts(found.puncts);
    return;
  }
  if (language_ == Language::go || language_ == Language::hcl ||
      language_ == Language::php) {
    check_.about("extraction");
    check_.expect(found.attributes.empty(),
                  "Go, HCL and PHP have no attributes");
    puncts(found.puncts);
    return;
  }
  if (language_ != Language::rust && !has_annotations(language_) &&
      !is_c_family(language_) && language_ != Language::csharp) {
    check_.about("extraction");
    check_.expect(found.attributes.empty() && found.puncts.empty(),
                  "only Rust, Java, Kotlin, C and C# have attributes, and "
                  "Rust, Java, Kotlin, C#, Go, HCL and PHP puncts");
    return;
  }
  consumed_ = 0;
  index = 0;
  for (const Attribute& a : found.attributes) {
    check_.about("attribute " + std::to_string(index++));
    if (is_c_family(language_) ||
        (language_ == Language::csharp && a.raw.starts_with('#'))) {
      pragma(a);
    } else {
      attribute(a, found.comments);
    }
    if (check_.failed()) return;
  }
  // A comment lies inside one attribute (after its `#`, before its final
  // `]`) or outside them all.
  check_.about("extraction");
  for (const Comment& c : found.comments) {
    const std::size_t from = offset_in(c.raw, text_);
    const std::size_t to = from + c.raw.size();
    for (const Attribute& a : found.attributes) {
      const std::size_t start = offset_in(a.raw, text_);
      if (to <= start || from >= start + a.raw.size()) continue;
      check_.expect(
          from > start && to <= offset_in(a.text, text_) + a.text.size(),
          "a comment lies inside an attribute or outside");
    }
  }
  if (is_c_family(language_)) {
    check_.expect(found.puncts.empty(), "C records no puncts");
  } else {
    puncts(found.puncts);
  }
  breaks(found.breaks);
}

void ScanCheck::part(const comments::Part& p) {
  check_.expect(p.offset + p.size <= text_.size() &&
                    positions_.is_boundary(p.offset) &&
                    positions_.is_boundary(p.offset + p.size),
                "a part lies in the text at code point boundaries");
  if (check_.failed()) return;
  check_.expect(positions_.at(p.offset) == Position{p.line, p.column},
                "a part starts at its position");
  check_.expect(is_slash_language(p.language) || is_style_language(p.language),
                "a part is in a script or style language");
  Extraction placed;
  comments::extract_part(text_, p, placed);
  const std::size_t saved = consumed_;
  consumed_ = p.offset;
  part_end_ = p.offset + p.size;
  for (const Comment& c : placed.comments) {
    comment(c, p.language);
    if (check_.failed()) return;
    check_.expect(offset_in(c.raw, text_) + c.raw.size() <= p.offset + p.size,
                  "a part's comment lies in it");
  }
  consumed_ = saved;
  part_end_ = std::string_view::npos;
  const Lexed alone = reference_lex(text_.substr(p.offset, p.size), p.language);
  check_.expect(std::equal(alone.comments.begin(), alone.comments.end(),
                           placed.comments.begin(), placed.comments.end(),
                           [](const LexedComment& a, const Comment& b) {
                             return a.raw == b.raw && a.text == b.text &&
                                    a.kind == b.kind;
                           }),
                "a part's comments are those of its text read alone");
}

void ScanCheck::breaks(const std::vector<comments::CommandBreak>& found) {
  std::size_t after = 0;
  for (const comments::CommandBreak& b : found) {
    check_.about("command break on line " + std::to_string(b.line));
    check_.expect(b.offset < text_.size() && text_[b.offset] == '\n',
                  "a command break is a line feed");
    check_.expect(b.offset >= after, "command breaks are in text order");
    const auto start = positions_.offset_of(b.line, 1);
    check_.expect(start && *start <= b.offset &&
                      text_.substr(*start, b.offset - *start).find('\n') ==
                          std::string_view::npos,
                  "a command break ends its line");
    after = b.offset + 1;
    if (check_.failed()) return;
  }
}

void ScanCheck::suppression(const Suppression& s, Tool tool,
                            const tools::SourceFile& file) {
  check_.expect(s.tool == tool, "tool is the scanner's");
  check_.expect(s.path == file.path, "path is the file's path text");
  check_.expect(s.line >= 1 && s.column >= 1, "positions are at least 1");
  check_.expect(s.end_line >= s.line, "end_line >= line");
  check_.expect(s.suppressed.start_line >= 1, "suppressed starts at line 1+");
  check_.expect(!s.suppressed.end_line ||
                    *s.suppressed.end_line >= s.suppressed.start_line,
                "suppressed ends at or after its start");
  check_.expect(!s.change, "no change outside --diff");
  if (s.scope == model::Scope::file) {
    check_.expect(s.suppressed == model::SuppressedRange{1, std::nullopt},
                  "a file scope covers the whole file");
  }
  if (s.scope == model::Scope::block && (tool == tools::tool_id("pylint") ||
                                         tool == tools::tool_id("coverage"))) {
    // pylint starts a definition's block at its header, coverage.py a
    // clause at its first line (or decorator).
    check_.expect(s.suppressed.start_line <= s.line,
                  "a block starts at or before its directive's line");
  } else if (s.scope == model::Scope::block && tool == tools::tool_id("rust")) {
    // An inner attribute covers the item it stands in, which holds it.
    check_.expect(
        s.suppressed.start_line <= s.line &&
            (!s.suppressed.end_line || *s.suppressed.end_line >= s.end_line),
        "a Rust block holds its attribute");
  } else if (s.scope == model::Scope::block &&
             (tool == tools::tool_id("checkov") ||
              tool == tools::tool_id("ansible-lint"))) {
    // The block, document or task around it, which holds it.
    check_.expect(
        s.suppressed.start_line <= s.line &&
            (!s.suppressed.end_line || *s.suppressed.end_line >= s.end_line),
        "a Checkov or ansible-lint block holds its marker");
  } else if (s.scope == model::Scope::block) {
    check_.expect(s.suppressed.start_line == s.line,
                  "a block starts on its directive's line");
  }
  check_.expect(!s.raw.empty() && util::is_valid_utf8(s.raw),
                "raw is non-empty UTF-8");
  // wordwarden assembles a continued justification from several lines;
  // every other tool copies one piece of the text.
  const std::string_view copied =
      tool == tools::tool_id("wordwarden")
          ? std::string_view(s.raw).substr(0, s.raw.find('\n'))
          : std::string_view(s.raw);
  const auto offset = positions_.offset_of(s.line, s.column);
  check_.expect(offset && text_.substr(*offset).starts_with(copied),
                "raw stands in the text at line:column");
  check_.expect(
      s.end_line == util::saturating_add(s.line, count_line_feeds(s.raw)),
      "end_line is line plus the line feeds in raw");
  for (const std::string& rule : s.rules) {
    check_.expect(!rule.empty() && util::is_valid_utf8(rule),
                  "rules are non-empty UTF-8");
    if (tool == tools::tool_id("rust")) {
      check_.expect(tools::lint_path(rule) == rule,
                    "a lint is a path written without whitespace");
    }
  }
  if (s.reason) {
    check_.expect(tools::normalize_reason(*s.reason) == s.reason,
                  "a reason is present only normalised and non-empty");
  }
}

void ScanCheck::suppressions(Tool tool, const tools::SourceFile& file,
                             const std::vector<Suppression>& found) {
  Position last{0, 0};
  const Suppression* previous = nullptr;
  std::size_t index = 0;
  for (const Suppression& s : found) {
    check_.about(std::string(tools::name_of(tool)) + " suppression " +
                 std::to_string(index++));
    suppression(s, tool, file);
    // The allow/expect lists of one cfg_attr share its place and text, as
    // the SuppressMessage attributes of one C# section do, and so do the
    // directives on the lines of one Biome block comment and the actions of
    // one pylint pragma (`disable=a, disable-next=b`).
    const bool same_source =
        previous != nullptr && Position{s.line, s.column} == last &&
        s.raw == previous->raw &&
        (tool == tools::tool_id("biome") || tool == tools::tool_id("pylint") ||
         ((tool == tools::tool_id("rust") || tool == tools::tool_id("csharp") ||
           tool == tools::tool_id("resharper")) &&
          s.suppressed == previous->suppressed));
    check_.expect(s.line > last.line ||
                      (s.line == last.line && s.column > last.column) ||
                      same_source,
                  "a tool's suppressions come in text order");
    last = {s.line, s.column};
    previous = &s;
    if (check_.failed()) return;
  }
}

// What one run over a file found, gathered from its tools. Equality includes the order of the
// entries, so two runs are equal only if the findings come in the same sequence.
struct Scanned {
  std::vector<Suppression> ignores;
  std::vector<model::ScanError> errors;
  friend bool operator==(const Scanned&, const Scanned&) = default;
};

// Every scanner of `tools` (all by default) whose tool reads the language,
// in table order.
Scanned run_scanners(const tools::SourceFile& file, ScanCheck* check,
                     const tools::Selection& selection = {}) {
  Scanned result;
  for (const tools::ToolInfo* tool : tools::select_tools(selection)) {
    const bool applies = tool->languages.contains(file.language);
    if (check != nullptr) {
      check->checker().about(std::string(tool->name));
      check->checker().expect(applies == should_apply(tool->id, file.language),
                              "applies exactly to its languages");
    }
    if (!applies) continue;
    tools::ScanResult found = tool->scanner->scan(file);
    if (check != nullptr) {
      check->suppressions(tool->id, file, found.suppressions);
      for (const model::ScanError& error : found.problems) {
        check->checker().expect(error.path == file.path &&
                                    !error.message.empty() &&
                                    util::is_valid_utf8(error.message),
                                "an error names the file and says why");
      }
    }
    result.ignores.insert(result.ignores.end(), found.suppressions.begin(),
                          found.suppressions.end());
    result.errors.insert(result.errors.end(), found.problems.begin(),
                         found.problems.end());
  }
  // Each part, as the pipeline scans it, by the tools that read it.
  for (const comments::Part& part : file.extraction.parts) {
    tools::SourceFile in_part;
    in_part.native_path = file.native_path;
    in_part.path = file.path;
    in_part.text = file.text;
    in_part.part = file.text.substr(part.offset, part.size);
    in_part.language = part.language;
    comments::extract_part(file.text, part, in_part.extraction);
    for (const tools::ToolInfo* tool : tools::select_tools(selection)) {
      if (!tools::reads_part(*tool, file.language, part.language)) continue;
      tools::ScanResult found = tool->scanner->scan(in_part);
      if (check != nullptr) {
        check->checker().about(std::string(tool->name) + " in a part");
        check->suppressions(tool->id, in_part, found.suppressions);
      }
      result.ignores.insert(result.ignores.end(), found.suppressions.begin(),
                            found.suppressions.end());
      result.errors.insert(result.errors.end(), found.problems.begin(),
                           found.problems.end());
    }
  }
  return result;
}

bool same_comments(const std::vector<Comment>& a,
                   const std::vector<Comment>& b) {
  // The form of std::equal with four iterators also fails when the lengths differ. The views
  // compare by their characters, not by address.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Comment& x, const Comment& y) {
                      return x.raw == y.raw && x.text == y.text &&
                             x.line == y.line && x.column == y.column &&
                             x.end_line == y.end_line &&
                             x.end_column == y.end_column && x.kind == y.kind &&
                             x.own_line == y.own_line;
                    });
}

bool same_attributes(const std::vector<Attribute>& a,
                     const std::vector<Attribute>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Attribute& x, const Attribute& y) {
                      return x.raw == y.raw && x.text == y.text &&
                             x.line == y.line && x.column == y.column &&
                             x.end_line == y.end_line &&
                             x.end_column == y.end_column && x.inner == y.inner;
                    });
}

bool same_puncts(const std::vector<Punct>& a, const std::vector<Punct>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Punct& x, const Punct& y) {
                      return x.ch == y.ch && x.line == y.line &&
                             x.column == y.column;
                    });
}

}  // namespace

// A notebook: it reads, or it is an error of the file and nothing else;
// what is found in its code stands in the notebook's text.
Verdict check_notebook(std::string_view text) {
  Checker check;
  const tools::SourceFile file = scan::make_source_file("fuzz.ipynb", text);
  const model::Report report = scan::scan_source(file, {});
  const auto book = scan::Notebook::read(text);
  check.about("notebook");
  check.expect(book.ok() == report.errors.empty(),
               "a notebook that does not read is an error, and only then");
  if (!book.ok()) {
    check.expect(report.ignores.empty() && report.errors.size() == 1,
                 "a text that is no notebook gives one error and nothing else");
    return std::move(check).verdict();
  }
  check.expect(util::is_valid_utf8(book.value().script()),
               "a notebook's code is UTF-8");
  const Positions positions(text);
  std::size_t index = 0;
  for (const Suppression& s : report.ignores) {
    check.about("suppression " + std::to_string(index++));
    check.expect(
        s.cell && s.cell->cell >= 1 && s.cell->line >= 1 && s.cell->column >= 1,
        "it has its cell, line and column in the cell");
    check.expect(positions.offset_of(s.line, s.column).has_value(),
                 "its line and column lie in the notebook's text");
    check.expect(s.end_line >= s.line, "end_line >= line");
    check.expect(s.suppressed.start_line >= 1 &&
                     (!s.suppressed.end_line ||
                      *s.suppressed.end_line >= s.suppressed.start_line),
                 "suppressed is a range of the file's lines");
    if (check.failed()) break;
  }
  check.about("notebook");
  check.expect(std::is_sorted(report.ignores.begin(), report.ignores.end(),
                              scan::suppression_less),
               "the report is sorted");
  return std::move(check).verdict();
}

Verdict check_scan(std::string_view data) {
  if (data.empty()) return std::nullopt;
  const Language language =
      k_languages[static_cast<unsigned char>(data[0]) % std::size(k_languages)];
  const std::string_view text = data.substr(1);
  // The pipeline reports such a file as an error and never lexes it.
  if (!util::is_valid_utf8(text)) return std::nullopt;
  if (language == Language::notebook) return check_notebook(text);

  const tools::SourceFile file =
      scan::make_source_file(file_name_for(language), text);
  ScanCheck check(text, language);
  check.checker().about("file");
  check.checker().expect(file.language == language && file.text == text,
                         "the source file holds the text and its language");
  check.extraction(file.extraction);
  const Scanned first = run_scanners(file, &check);

  const tools::SourceFile again =
      scan::make_source_file(file_name_for(language), text);
  const Scanned second = run_scanners(again, nullptr);
  // The scan of a tree records only the comments the tools' keywords keep;
  // what the scanners find must not change.
  const comments::CommentFilter filter =
      scan::comment_filter(tools::select_tools({}), language);
  const tools::SourceFile kept =
      scan::make_source_file(file_name_for(language), text, &filter);
  check.checker().about("second run");
  check.checker().expect(
      same_comments(file.extraction.comments, again.extraction.comments) &&
          same_attributes(file.extraction.attributes,
                          again.extraction.attributes) &&
          same_puncts(file.extraction.puncts, again.extraction.puncts),
      "a second extraction is the same");
  check.checker().expect(first == second, "a second scan is the same");
  check.checker().expect(run_scanners(kept, nullptr) == first,
                         "a scan of only the comments the keywords keep finds "
                         "the same");
  // And one tool alone, as `--tool` runs it, the tool picked by the rest of
  // the first byte: its filter passes over more texts than the full one.
  const model::Tool alone(
      static_cast<std::uint8_t>(static_cast<unsigned char>(data[0]) /
                                std::size(k_languages) % tools::k_tool_count));
  const comments::CommentFilter own =
      scan::comment_filter(tools::select_tools({{alone}}), language);
  const tools::SourceFile its =
      scan::make_source_file(file_name_for(language), text, &own);
  check.checker().expect(
      run_scanners(its, nullptr, {{alone}}) ==
          run_scanners(file, nullptr, {{alone}}),
      "a scan for one tool of only the comments its keywords keep finds what "
      "it finds in the whole text");

  check.checker().about("head");
  check.checker().expect(
      scan::language_of_head(text) ==
          scan::language_of_head(
              text.substr(0, std::min(text.size(), scan::k_shebang_bytes))),
      "a file's head names the language the bytes a walk reads of it name");

  const model::Report report = scan::scan_source(file, {});
  check.checker().about("scan_source");
  check.checker().expect(report.ignores.size() == first.ignores.size() &&
                             report.errors.size() == first.errors.size(),
                         "the pipeline reports what the scanners found");
  check.checker().expect(
      std::is_sorted(report.ignores.begin(), report.ignores.end(),
                     scan::suppression_less),
      "the pipeline's report is sorted");
  return std::move(check.checker()).verdict();
}

}  // namespace hushtally::fuzz
