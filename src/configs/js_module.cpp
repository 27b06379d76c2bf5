#include "configs/js_module.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "util/text.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Place;
using util::jsonc::Value;

// How deep the values and the constants they name may nest: a config is
// never near it, and a text built to recurse stops there.
constexpr std::uint32_t k_max_depth = util::jsonc::k_max_depth;
constexpr std::size_t k_max_description = 60;

enum class TokenKind : std::uint8_t { name, string, number, punct, other, end };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string_view text;  // as written
  std::string value;      // a string's or a plain template's decoded text
  Place at;
  bool line_before = false;  // a line break between it and the token before
};

bool is_name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}
bool is_name_part(char c) {
  return is_name_start(c) || (c >= '0' && c <= '9');
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits the text into tokens, passing over the comments the lexer found.
class Tokenizer {
 public:
  Tokenizer(std::string_view text, const comments::Extraction& lexed)
      : text_(text) {
    for (const comments::Comment& comment : lexed.comments) {
      const auto start =
          static_cast<std::size_t>(comment.raw.data() - text.data());
      comments_.push_back({start, start + comment.raw.size()});
    }
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = counted_ = 3;
  }

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (true) {
      const bool line_before = skip_space();
      Token token;
      token.line_before = line_before;
      token.at = here();
      if (pos_ >= text_.size()) {
        tokens.push_back(std::move(token));
        return tokens;
      }
      const std::size_t start = pos_;
      token.kind = next(token, tokens);
      token.text = text_.substr(start, pos_ - start);
      tokens.push_back(std::move(token));
    }
  }

 private:
  struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
  };

  Place here() {
    for (; counted_ < pos_ && counted_ < text_.size(); ++counted_) {
      const char c = text_[counted_];
      if (c == '\n') {
        ++line_;
        column_ = 0;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;
      }
    }
    return Place{line_, column_ + 1};
  }

  // Whether a comment the lexer found starts at pos_; passes over it.
  bool skip_comment() {
    while (next_comment_ < comments_.size() &&
           comments_[next_comment_].start < pos_) {
      ++next_comment_;
    }
    if (next_comment_ >= comments_.size() ||
        comments_[next_comment_].start != pos_) {
      return false;
    }
    pos_ = comments_[next_comment_++].end;
    return true;
  }

  // Passes over whitespace and comments; whether a line break was among
  // them.
  bool skip_space() {
    bool line = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n' || c == '\r') {
        line = true;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/') {
        const std::size_t before = pos_;
        if (!skip_comment()) break;
        if (text_.substr(before, pos_ - before).find('\n') !=
            std::string_view::npos) {
          line = true;
        }
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        std::size_t after = pos_;
        const char32_t cp = util::decode_at(text_, after);
        if (!util::is_whitespace(cp) && cp != 0xFEFF) break;
        if (cp == 0x2028 || cp == 0x2029) line = true;
        pos_ = after;
      } else {
        break;
      }
    }
    return line;
  }

  TokenKind next(Token& token, const std::vector<Token>& before) {
    const char c = text_[pos_];
    if (is_name_start(c)) {
      while (pos_ < text_.size() && is_name_part(text_[pos_])) ++pos_;
      return TokenKind::name;
    }
    if ((c >= '0' && c <= '9') ||
        (c == '.' && pos_ + 1 < text_.size() && text_[pos_ + 1] >= '0' &&
         text_[pos_ + 1] <= '9')) {
      return number();
    }
    if (c == '"' || c == '\'') return quoted(token.value);
    if (c == '`') return template_literal(token.value);
    if (c == '/') return slash(before);
    for (const std::string_view op : {"...", "=>", "?."}) {
      if (text_.substr(pos_).starts_with(op)) {
        pos_ += op.size();
        return TokenKind::punct;
      }
    }
    ++pos_;
    while (pos_ < text_.size() &&
           (static_cast<unsigned char>(text_[pos_]) & 0xC0) == 0x80) {
      ++pos_;
    }
    return TokenKind::punct;
  }

  TokenKind number() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (is_name_part(c) || c == '.') {
        ++pos_;
      } else if ((c == '+' || c == '-') &&
                 (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E')) {
        ++pos_;
      } else {
        break;
      }
    }
    return TokenKind::number;
  }

  // One escape of a string or template, past its backslash.
  void escape(std::string& out) {
    const char c = text_[pos_++];
    switch (c) {
      case 'n':
        out += '\n';
        return;
      case 't':
        out += '\t';
        return;
      case 'r':
        out += '\r';
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'v':
        out += '\v';
        return;
      case '0':
        out += '\0';
        return;
      case '\r':
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        return;
      case '\n':
        return;
      case 'x':
      case 'u':
        out += hex_escape(c);
        return;
      default:
        --pos_;
        {
          std::size_t after = pos_;
          util::append_utf8(out, util::decode_at(text_, after));
          pos_ = after;
        }
        return;
    }
  }

  std::string hex_escape(char kind) {
    std::size_t digits = kind == 'x' ? 2 : 4;
    bool braced = false;
    if (kind == 'u' && pos_ < text_.size() && text_[pos_] == '{') {
      braced = true;
      ++pos_;
      digits = 6;
    }
    char32_t c = 0;
    std::size_t read = 0;
    while (read < digits && pos_ < text_.size() &&
           hex_value(text_[pos_]) >= 0) {
      c = c * 16 + static_cast<char32_t>(hex_value(text_[pos_++]));
      ++read;
    }
    if (braced && pos_ < text_.size() && text_[pos_] == '}') ++pos_;
    if (read == 0 || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    std::string out;
    util::append_utf8(out, c);
    return out;
  }

  TokenKind quoted(std::string& out) {
    const char quote = text_[pos_++];
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == quote) {
        ++pos_;
        return TokenKind::string;
      }
      if (c == '\n') break;
      if (c == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
        escape(out);
      } else {
        out += c;
        ++pos_;
      }
    }
    return TokenKind::other;  // never closed on its line
  }

  // A template: a string when it has no substitution, else other, passed
  // over whole (its substitutions' code and nested templates too).
  TokenKind template_literal(std::string& out) {
    ++pos_;
    bool plain = true;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '`') {
        ++pos_;
        return plain ? TokenKind::string : TokenKind::other;
      }
      if (c == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
        escape(out);
      } else if (c == '$' && pos_ + 1 < text_.size() &&
                 text_[pos_ + 1] == '{') {
        plain = false;
        pos_ += 2;
        skip_substitution();
      } else {
        out += c;
        ++pos_;
      }
    }
    return TokenKind::other;
  }

  // Past a `${`, to after its `}`.
  void skip_substitution() {
    std::size_t depth = 1;
    while (pos_ < text_.size()) {
      skip_space();
      if (pos_ >= text_.size()) return;
      const char c = text_[pos_];
      std::string ignored;
      if (c == '"' || c == '\'') {
        quoted(ignored);
      } else if (c == '`') {
        template_literal(ignored);
      } else {
        ++pos_;
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return;
      }
    }
  }

  // A '/' that starts no comment: a division after an operand, else a
  // regex literal, passed over whole.
  TokenKind slash(const std::vector<Token>& before) {
    ++pos_;
    if (!before.empty()) {
      const Token& last = before.back();
      const bool operand = last.kind == TokenKind::name ||
                           last.kind == TokenKind::number ||
                           last.kind == TokenKind::string || last.text == ")" ||
                           last.text == "]" || last.text == "}";
      if (operand) return TokenKind::punct;
    }
    bool in_class = false;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      const char c = text_[pos_++];
      if (c == '\\') {
        ++pos_;
      } else if (c == '[') {
        in_class = true;
      } else if (c == ']') {
        in_class = false;
      } else if (c == '/' && !in_class) {
        while (pos_ < text_.size() && is_name_part(text_[pos_])) ++pos_;
        break;
      }
    }
    return TokenKind::other;
  }

  std::string_view text_;
  std::vector<Span> comments_;
  std::size_t next_comment_ = 0;
  std::size_t pos_ = 0;
  std::size_t counted_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 0;
};

bool is_punct(const Token& token, std::string_view text) {
  return token.kind == TokenKind::punct && token.text == text;
}
bool is_name(const Token& token, std::string_view text) {
  return token.kind == TokenKind::name && token.text == text;
}

bool is_closer(const Token& token) {
  return token.kind == TokenKind::punct &&
         (token.text == ")" || token.text == "]" || token.text == "}");
}
bool is_opener(const Token& token) {
  return token.kind == TokenKind::punct &&
         (token.text == "(" || token.text == "[" || token.text == "{");
}

// A name a top-level statement may start with; at depth 0 after a line
// break, it ends the expression before it.
bool starts_statement(const Token& token) {
  if (token.kind != TokenKind::name) return false;
  for (const std::string_view word : {"import", "export", "const", "let", "var",
                                      "function", "class", "module", "async"}) {
    if (token.text == word) return true;
  }
  return false;
}

// What a top-level name stands for.
struct Binding {
  std::size_t init = 0;     // the token its value starts at; 0: none
  std::string source;       // where it comes from: "imported from \"x\""
  std::size_t changed = 0;  // a later statement that changes it; 0: none
  bool resolving = false;   // being read: a constant naming itself
};

class ModuleReader {
 public:
  ModuleReader(std::string_view text, std::vector<Token> tokens)
      : text_(text), tokens_(std::move(tokens)) {}

  JsModule read() {
    JsModule module;
    const std::optional<std::size_t> exported = scan_statements();
    if (!exported) {
      module.exported.kind = Kind::unread;
      module.exported.text = "no `export default` or `module.exports =`";
      return module;
    }
    pos_ = *exported;
    module.exported = expression(0);
    for (const auto& [name, binding] : bindings_) {
      if (binding.changed == 0 || !used_.contains(name)) continue;
      const Token& at = tokens_[binding.changed];
      module.changed.push_back(
          {at.at, "`" + name +
                      "` is changed here, so what it holds could not "
                      "be read"});
    }
    std::sort(module.changed.begin(), module.changed.end(),
              [](const auto& a, const auto& b) {
                return a.at.line != b.at.line ? a.at.line < b.at.line
                                              : a.at.column < b.at.column;
              });
    return module;
  }

 private:
  const Token& tok() const { return tokens_[pos_]; }
  const Token& peek(std::size_t ahead) const {
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  bool at_end() const { return tok().kind == TokenKind::end; }

  // Past one token, or a bracketed group whole.
  void skip_one() {
    if (!is_opener(tok())) {
      if (!at_end()) ++pos_;
      return;
    }
    std::size_t depth = 0;
    while (!at_end()) {
      if (is_opener(tok())) ++depth;
      if (is_closer(tok()) && --depth == 0) {
        ++pos_;
        return;
      }
      ++pos_;
    }
  }

  // Whether the token at pos_ ends the expression before it.
  bool ends_expression() const {
    const Token& t = tok();
    if (t.kind == TokenKind::end || is_closer(t)) return true;
    if (is_punct(t, ",") || is_punct(t, ";")) return true;
    return t.line_before && starts_statement(t);
  }

  // Collects the top-level constants and imports; the token the export's
  // value starts at, if there is one.
  std::optional<std::size_t> scan_statements() {
    std::optional<std::size_t> exported;
    while (!at_end()) {
      const Token& t = tok();
      const bool member_access =
          pos_ > 0 && (is_punct(tokens_[pos_ - 1], ".") ||
                       is_punct(tokens_[pos_ - 1], "?."));
      if (t.kind != TokenKind::name || member_access) {
        skip_one();
        continue;
      }
      if (t.text == "import" && !is_punct(peek(1), "(") &&
          !is_punct(peek(1), ".")) {
        import_statement();
      } else if (t.text == "export" && is_name(peek(1), "default")) {
        pos_ += 2;
        exported = pos_;
        skip_expression();
      } else if (t.text == "export" && is_punct(peek(1), "=")) {
        pos_ += 2;
        exported = pos_;
        skip_expression();
      } else if (t.text == "module" && is_punct(peek(1), ".") &&
                 is_name(peek(2), "exports") && is_punct(peek(3), "=")) {
        pos_ += 4;
        exported = pos_;
        skip_expression();
      } else if (t.text == "const" || t.text == "let" || t.text == "var") {
        ++pos_;
        declarations();
      } else if (auto found = bindings_.find(std::string(t.text));
                 found != bindings_.end() &&
                 (is_punct(peek(1), ".") || is_punct(peek(1), "[") ||
                  is_punct(peek(1), "="))) {
        if (found->second.changed == 0) found->second.changed = pos_;
        ++pos_;
      } else {
        ++pos_;
      }
    }
    return exported;
  }

  // `import a, { b as c, d } from "x"` and `import * as e from "x"`.
  void import_statement() {
    ++pos_;
    std::vector<std::string> names;
    while (!at_end() && !is_name(tok(), "from") &&
           tok().kind != TokenKind::string) {
      const Token& t = tok();
      if (t.kind == TokenKind::name && t.text != "type" && t.text != "as" &&
          !is_punct(peek(1), ":")) {
        if (is_name(peek(1), "as")) {
          ++pos_;
          continue;
        }
        names.emplace_back(t.text);
      }
      if (is_punct(t, ";")) return;
      ++pos_;
    }
    if (is_name(tok(), "from")) ++pos_;
    if (tok().kind != TokenKind::string) return;
    for (const std::string& name : names) {
      bindings_[name].source = "imported from \"" + tok().value + "\"";
    }
    ++pos_;
  }

  // The declarators of a const, let or var.
  void declarations() {
    while (!at_end()) {
      if (tok().kind == TokenKind::name && is_punct(peek(1), "=")) {
        Binding& binding = bindings_[std::string(tok().text)];
        binding = Binding{};
        pos_ += 2;
        binding.init = pos_;
        skip_expression();
      } else if (is_punct(tok(), "{") || is_punct(tok(), "[")) {
        destructured();
      } else {
        skip_expression();
      }
      if (!is_punct(tok(), ",")) return;
      ++pos_;
    }
  }

  // `const { a, b: c } = require("x")`: each name stands for what the
  // pattern takes from its value, which is not read.
  void destructured() {
    const std::size_t start = pos_;
    skip_one();
    std::string source = "destructured";
    if (is_punct(tok(), "=")) {
      ++pos_;
      const std::size_t init = pos_;
      skip_expression();
      source = "taken from `" + describe(init, pos_) + "`";
    }
    for (std::size_t i = start; i < pos_; ++i) {
      if (tokens_[i].kind == TokenKind::name &&
          !is_punct(tokens_[i + 1], ":") && !is_punct(tokens_[i + 1], "(")) {
        Binding& binding = bindings_[std::string(tokens_[i].text)];
        binding = Binding{};
        binding.source = source;
      }
      if (is_punct(tokens_[i], "=")) break;
    }
  }

  void skip_expression() {
    while (!ends_expression()) skip_one();
  }

  // The text of tokens [from, to), collapsed and cut short.
  std::string describe(std::size_t from, std::size_t to) const {
    if (from >= to || from >= tokens_.size()) return "";
    const Token& last = tokens_[std::min(to, tokens_.size()) - 1];
    const char* begin = tokens_[from].text.data();
    const char* end = last.text.data() + last.text.size();
    std::string text = util::collapse_whitespace(
        std::string_view(begin, static_cast<std::size_t>(end - begin)));
    if (util::count_code_points(text) > k_max_description) {
      std::size_t cut = 0;
      for (std::size_t n = 0; n < k_max_description && cut < text.size(); ++n) {
        util::decode_at(text, cut);
      }
      text.resize(cut);
      text += "...";
    }
    return text;
  }

  Value unread(std::size_t from, std::string what) {
    Value value;
    value.kind = Kind::unread;
    value.at = tokens_[from].at;
    value.text = std::move(what);
    return value;
  }

  // An expression that is not read, from `from` to its end.
  Value unread_expression(std::size_t from, std::string_view why = {}) {
    while (!ends_expression()) skip_one();
    std::string what = "`" + describe(from, pos_) + "`";
    if (!why.empty()) {
      what += ", ";
      what += why;
    }
    return unread(from, std::move(what));
  }

  Value expression(std::uint32_t depth) {
    const std::size_t start = pos_;
    if (depth >= k_max_depth)
      return unread_expression(start, "nested too deep");
    std::optional<std::string> source;
    Value value = postfix(primary(depth, source), start, depth, source);
    // TypeScript's `as const`, `satisfies Linter.Config[]` and `x!` leave
    // the value as it is.
    while (is_name(tok(), "as") || is_name(tok(), "satisfies") ||
           is_punct(tok(), "!")) {
      ++pos_;
      while (!ends_expression() && !is_punct(tok(), "=") &&
             !is_punct(tok(), "?") && !is_punct(tok(), "|")) {
        skip_one();
      }
    }
    if (ends_expression()) return value;
    // An operator: the value is computed.
    return unread_expression(start, source ? *source : std::string_view());
  }

  Value postfix(Value value, std::size_t start, std::uint32_t depth,
                std::optional<std::string>& source) {
    while (true) {
      if ((is_punct(tok(), ".") || is_punct(tok(), "?.")) &&
          peek(1).kind == TokenKind::name) {
        const std::string key(peek(1).text);
        pos_ += 2;
        const Value* member =
            value.kind == Kind::object ? value.get(key) : nullptr;
        value = member != nullptr ? *member : unread(start, "");
        continue;
      }
      if (is_punct(tok(), "(")) {
        value = call(start, depth, source);
        continue;
      }
      if (is_punct(tok(), "[") && !tok().line_before) {
        skip_one();
        value = unread(start, "");
        continue;
      }
      break;
    }
    if (value.kind == Kind::unread && value.text.empty()) {
      value.text = "`" + describe(start, pos_) + "`";
      if (source) value.text += ", " + *source;
    }
    return value;
  }

  // The wrappers that gather their arguments: ESLint's `defineConfig`,
  // typescript-eslint's `config` (arrays flattened), and `globalIgnores`.
  Value call(std::size_t start, std::uint32_t depth,
             std::optional<std::string>& source) {
    const Token& callee = tokens_[pos_ - 1];
    const bool gathers =
        callee.kind == TokenKind::name &&
        (callee.text == "defineConfig" || callee.text == "config") &&
        (pos_ - 1 == start || is_punct(tokens_[pos_ - 2], "."));
    const bool ignores = is_name(callee, "globalIgnores") && pos_ - 1 == start;
    if (!gathers && !ignores) {
      skip_one();
      Value value = unread(start, "");
      value.text = "`" + describe(start, pos_) + "`";
      if (source) value.text += ", " + *source;
      source.reset();
      value.text += ", a call";
      return value;
    }
    ++pos_;  // (
    Value out;
    out.kind = Kind::array;
    out.at = tokens_[start].at;
    std::vector<Value> arguments;
    while (!at_end() && !is_punct(tok(), ")")) {
      arguments.push_back(element(depth + 1));
      if (is_punct(tok(), ","))
        ++pos_;
      else if (!is_punct(tok(), ")"))
        skip_one();
    }
    if (!at_end()) ++pos_;
    source.reset();
    if (ignores) {
      Value config;
      config.kind = Kind::object;
      config.at = out.at;
      Member member;
      member.key = "ignores";
      member.at = out.at;
      if (!arguments.empty()) member.value = std::move(arguments.front());
      config.members.push_back(std::move(member));
      return config;
    }
    for (Value& argument : arguments) {
      if (argument.kind == Kind::array && !argument.spread) {
        for (Value& item : argument.items) out.items.push_back(std::move(item));
      } else {
        out.items.push_back(std::move(argument));
      }
    }
    return out;
  }

  // An array element or a call argument: a value or a spread.
  Value element(std::uint32_t depth) {
    if (!is_punct(tok(), "...")) return expression(depth);
    const std::size_t start = pos_++;
    Value value = expression(depth);
    if (value.kind == Kind::unread) {
      value.spread = true;
      value.at = tokens_[start].at;
      value.text = value.text.starts_with('`') ? "`..." + value.text.substr(1)
                                               : "..." + value.text;
    }
    return value;
  }

  Value primary(std::uint32_t depth, std::optional<std::string>& source) {
    const std::size_t start = pos_;
    const Token& t = tok();
    Value value;
    value.at = t.at;
    if (is_punct(t, "{")) return object(depth);
    if (is_punct(t, "[")) return array(depth);
    if (is_punct(t, "(")) {
      ++pos_;
      value = expression(depth + 1);
      if (is_punct(tok(), ")")) {
        ++pos_;
        return value;
      }
      return unread_expression(start);
    }
    if (t.kind == TokenKind::string) {
      value.kind = Kind::string;
      value.text = t.value;
      ++pos_;
      return value;
    }
    if (t.kind == TokenKind::number ||
        (is_punct(t, "-") && peek(1).kind == TokenKind::number)) {
      value.kind = Kind::number;
      if (is_punct(t, "-")) {
        value.text = "-";
        ++pos_;
      }
      value.text += tok().text;
      ++pos_;
      return value;
    }
    if (t.kind == TokenKind::name) return named(depth, source);
    // Nothing follows the `=`: there is no value to read, and no token to
    // step past.
    if (at_end()) return unread(start, "nothing");
    ++pos_;
    return unread_expression(start);
  }

  Value named(std::uint32_t depth, std::optional<std::string>& source) {
    const std::size_t start = pos_;
    const Token& t = tok();
    Value value;
    value.at = t.at;
    if (t.text == "true" || t.text == "false") {
      value.kind = Kind::boolean;
      value.text = t.text;
      ++pos_;
      return value;
    }
    if (t.text == "null" || t.text == "undefined") {
      ++pos_;
      return value;
    }
    for (const std::string_view word :
         {"function", "async", "class", "new", "await", "import", "require"}) {
      if (t.text == word) {
        ++pos_;
        return unread_expression(start);
      }
    }
    ++pos_;
    if (is_punct(tok(), "=>")) return unread_expression(start);
    const std::string name(t.text);
    const auto found = bindings_.find(name);
    if (found == bindings_.end()) return unread(start, "");
    Binding& binding = found->second;
    used_.insert(name);
    if (!binding.source.empty()) {
      source = binding.source;
      return unread(start, "");
    }
    if (binding.init == 0 || binding.resolving) return unread(start, "");
    binding.resolving = true;
    const std::size_t back = pos_;
    pos_ = binding.init;
    Value resolved = expression(depth + 1);
    pos_ = back;
    binding.resolving = false;
    return resolved;
  }

  Value array(std::uint32_t depth) {
    Value out;
    out.kind = Kind::array;
    out.at = tok().at;
    ++pos_;
    while (!at_end() && !is_punct(tok(), "]")) {
      if (is_punct(tok(), ",")) {  // a hole
        out.items.emplace_back().at = tok().at;
        ++pos_;
        continue;
      }
      const bool spread = is_punct(tok(), "...");
      Value item = element(depth + 1);
      if (spread && item.kind == Kind::array) {
        for (Value& inner : item.items) out.items.push_back(std::move(inner));
      } else {
        out.items.push_back(std::move(item));
      }
      if (is_punct(tok(), ","))
        ++pos_;
      else if (!is_punct(tok(), "]"))
        skip_one();
    }
    if (!at_end()) ++pos_;
    return out;
  }

  // A key as written: a name, a string or a number; empty for a computed
  // one.
  std::optional<std::string> key() {
    const Token& t = tok();
    if (t.kind == TokenKind::name || t.kind == TokenKind::number) {
      ++pos_;
      return std::string(t.text);
    }
    if (t.kind == TokenKind::string) {
      ++pos_;
      return t.value;
    }
    return std::nullopt;
  }

  void object_member(Value& out, std::uint32_t depth) {
    const std::size_t start = pos_;
    Member member;
    member.at = tok().at;
    if (is_punct(tok(), "...")) {
      Value spread = element(depth);
      if (spread.kind == Kind::object) {
        for (Member& inner : spread.members)
          out.members.push_back(std::move(inner));
        return;
      }
      member.value = std::move(spread);
      member.value.spread = true;
      out.members.push_back(std::move(member));
      return;
    }
    // get/set/async methods, and generators.
    if ((is_name(tok(), "get") || is_name(tok(), "set") ||
         is_name(tok(), "async")) &&
        !is_punct(peek(1), ":") && !is_punct(peek(1), ",") &&
        !is_punct(peek(1), "}") && !is_punct(peek(1), "(")) {
      ++pos_;
    }
    if (is_punct(tok(), "*")) ++pos_;
    std::optional<std::string> name = key();
    if (!name) {
      if (is_punct(tok(), "[")) skip_one();
    }
    if (is_punct(tok(), ":") && name) {
      ++pos_;
      member.key = std::move(*name);
      member.value = expression(depth + 1);
    } else if (name && (is_punct(tok(), ",") || is_punct(tok(), "}"))) {
      // Shorthand: the constant of that name.
      const std::size_t back = pos_;
      pos_ = start;
      std::optional<std::string> source;
      member.key = *name;
      member.value = named(depth + 1, source);
      if (member.value.kind == Kind::unread && member.value.text.empty()) {
        member.value.text = "`" + *name + "`";
        if (source) member.value.text += ", " + *source;
      }
      pos_ = back;
    } else {
      // A computed key or a method: what it names is not known.
      while (!is_punct(tok(), ",") && !is_punct(tok(), "}") && !at_end())
        skip_one();
      member.value = unread(start, "`" + describe(start, pos_) + "`");
      member.value.spread = !name.has_value();
      if (name) member.key = std::move(*name);
    }
    out.members.push_back(std::move(member));
  }

  Value object(std::uint32_t depth) {
    Value out;
    out.kind = Kind::object;
    out.at = tok().at;
    ++pos_;
    while (!at_end() && !is_punct(tok(), "}")) {
      object_member(out, depth + 1);
      if (is_punct(tok(), ","))
        ++pos_;
      else if (!is_punct(tok(), "}"))
        skip_one();
    }
    if (!at_end()) ++pos_;
    return out;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::unordered_map<std::string, Binding> bindings_;
  std::unordered_set<std::string> used_;
};

}  // namespace

JsModule read_js_module(std::string_view text,
                        const comments::Extraction& lexed) {
  return ModuleReader(text, Tokenizer(text, lexed).run()).read();
}

}  // namespace hushtally::configs
