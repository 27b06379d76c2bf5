#include "tools/pragmas.h"

#include <algorithm>
#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Attribute;
using comments::Comment;

constexpr std::size_t k_none = std::string_view::npos;

bool is_word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || c == '_';
}

// The tokens of a pragma's words: words (numbers among them), string
// literals (their content as written) and single marks.
class Tokens {
 public:
  enum class Kind : std::uint8_t { word, string, mark, end };
  struct Token {
    Kind kind = Kind::end;
    std::string_view text;
  };

  explicit Tokens(std::string_view words) : rest_(words) {}

  Token next() {
    rest_ = util::trim_start(rest_);
    if (rest_.empty()) return {};
    std::size_t length = 1;
    Token token{Kind::mark, {}};
    if (is_word_char(rest_[0])) {
      while (length < rest_.size() && is_word_char(rest_[length])) ++length;
      token = {Kind::word, rest_.substr(0, length)};
    } else if (rest_[0] == '"') {
      while (length < rest_.size() && rest_[length] != '"') {
        length += rest_[length] == '\\' ? 2u : 1u;
      }
      if (length >= rest_.size()) {
        rest_ = {};
        return {};  // unterminated
      }
      token = {Kind::string, rest_.substr(1, length - 1)};
      ++length;
    } else {
      token = {Kind::mark, rest_.substr(0, 1)};
    }
    rest_.remove_prefix(length);
    return token;
  }
  // The next token, left to be taken.
  Token peek() const { return Tokens(*this).next(); }

 private:
  std::string_view rest_;
};
using Kind = Tokens::Kind;

bool is_mark(const Tokens::Token& token, char mark) {
  return token.kind == Kind::mark && token.text[0] == mark;
}

// An operator's string as the compiler reads it: \" and \\ unescaped.
std::string destringized(std::string_view literal) {
  std::string out;
  out.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == '\\' && i + 1 < literal.size() &&
        (literal[i + 1] == '"' || literal[i + 1] == '\\')) {
      ++i;
    }
    out += literal[i];
  }
  return out;
}

// `text` without its backslash-newline pairs.
void append_joined(std::string& out, std::string_view text) {
  for (;;) {
    const std::size_t slash = text.find('\\');
    out += text.substr(0, slash);
    if (slash == k_none) return;
    std::size_t after = slash + 1;
    if (after < text.size() && text[after] == '\r') ++after;
    if (after < text.size() && text[after] == '\n') {
      ++after;
    } else {
      out += '\\';
      after = slash + 1;
    }
    text.remove_prefix(after);
  }
}

// Whether a pragma's text may be one of the words' pragmas: most, like
// `#pragma once`, are not, and need not be read.
bool may_be(const Attribute& pragma, std::string_view word,
            std::string_view other = {}) {
  return pragma.text.find(word) != k_none ||
         (!other.empty() && pragma.text.find(other) != k_none);
}

// The regions of one compiler's push and pop stack, each the index of its
// suppression and the rules still off in it.
class Regions {
 public:
  explicit Regions(std::vector<model::Suppression>& found) : found_(found) {}

  void open(std::size_t index) {
    frames_.back().push_back({index, found_[index].rules});
  }
  // Adds rules to the region of `index`, opened in this frame.
  void widen(std::size_t index, const std::vector<std::string>& rules) {
    for (Open& open : frames_.back()) {
      if (open.index == index) {
        open.off.insert(open.off.end(), rules.begin(), rules.end());
      }
    }
  }
  void push() { frames_.emplace_back(); }
  // Closes the regions opened since the last push; false without one.
  bool pop(std::uint32_t line) {
    if (frames_.size() == 1) return false;
    for (const Open& open : frames_.back()) close(open.index, line);
    frames_.pop_back();
    return true;
  }
  // `rules` are on again: a region with no rule left off closes.
  void enable(const std::vector<std::string>& rules, std::uint32_t line) {
    for (std::vector<Open>& frame : frames_) {
      std::erase_if(frame, [&](Open& open) {
        std::erase_if(open.off, [&](const std::string& rule) {
          return std::find(rules.begin(), rules.end(), rule) != rules.end();
        });
        if (!open.off.empty()) return false;
        close(open.index, line);
        return true;
      });
    }
  }
  void close_all(std::uint32_t line) {
    for (const std::vector<Open>& frame : frames_) {
      for (const Open& open : frame) close(open.index, line);
    }
    frames_.assign(1, {});
  }

 private:
  struct Open {
    std::size_t index = 0;
    std::vector<std::string> off;
  };

  void close(std::size_t index, std::uint32_t line) {
    found_[index].suppressed.end_line = line;
  }

  std::vector<model::Suppression>& found_;
  std::vector<std::vector<Open>> frames_{1};
};

model::Suppression from_pragma(model::Tool tool, const SourceFile& file,
                               const Attribute& pragma,
                               std::vector<std::string> rules,
                               std::optional<std::string> reason) {
  model::Suppression s = suppression_from(tool, file, pragma);
  s.rules = std::move(rules);
  s.reason = std::move(reason);
  if (pragma.inner) {
    s.scope = model::Scope::line;
    s.suppressed = this_line(pragma.line);
  } else {
    s.scope = model::Scope::block;
    s.suppressed = open_region(pragma.line);
  }
  return s;
}

// How a compiler of the GCC family reads the diagnostic pragmas.
struct Reading {
  model::Tool tool;
  std::string_view space;  // whose `ignored` it reports
  bool reads_gcc_stack;    // also follows GCC's push, pop and warning
  bool fatal;              // knows the fatal kind
  bool pop_restores_all;   // a pop without a push ends every region
};

ScanResult scan_diagnostics(const SourceFile& file, const Reading& reading) {
  std::vector<model::Suppression> found;
  Regions regions(found);
  for (const Attribute& pragma : file.extraction.attributes) {
    if (!may_be(pragma, "diagnostic", "system_header")) continue;
    PragmaWords words = pragma_words(file, pragma);
    const std::optional<DiagnosticPragma> p =
        parse_diagnostic_pragma(words.text);
    if (!p) continue;
    const bool own = p->space == reading.space;
    if (!own && !(reading.reads_gcc_stack && p->space == "GCC")) continue;
    const std::uint32_t line = pragma.line;
    switch (p->action) {
      case DiagnosticAction::ignored:
      case DiagnosticAction::system_header:
        if (!own) break;
        found.push_back(from_pragma(reading.tool, file, pragma,
                                    p->action == DiagnosticAction::ignored
                                        ? std::vector<std::string>{p->option}
                                        : std::vector<std::string>{},
                                    std::move(words.reason)));
        if (!pragma.inner && p->action == DiagnosticAction::ignored) {
          regions.open(found.size() - 1);
        }
        break;
      case DiagnosticAction::enabled:
        if (pragma.inner || (p->kind == "fatal" && !reading.fatal)) break;
        regions.enable({p->option}, line);
        break;
      case DiagnosticAction::push:
        if (!pragma.inner) regions.push();
        break;
      case DiagnosticAction::pop:
        if (!pragma.inner && !regions.pop(line) && reading.pop_restores_all) {
          regions.close_all(line);
        }
        break;
    }
  }
  return {std::move(found), {}};
}

// The suppressions one MSVC pragma makes, each at most once: its disabled
// numbers, its suppressed ones, and a `push, 0`.
class MsvcPragma {
 public:
  MsvcPragma(const SourceFile& file, const Attribute& pragma,
             std::vector<model::Suppression>& found, Regions& regions,
             std::optional<std::string> reason)
      : file_(file),
        pragma_(pragma),
        found_(found),
        regions_(regions),
        reason_(std::move(reason)) {}

  void apply(WarningSpec& spec) {
    switch (spec.action) {
      case WarningAction::disable:
        if (spec.numbers.empty()) break;
        if (disabled_ == k_none) {
          disabled_ = add(std::move(spec), model::Scope::block);
          if (!pragma_.inner) regions_.open(disabled_);
        } else {
          merge(disabled_, spec);
        }
        break;
      case WarningAction::suppress:
        if (spec.numbers.empty()) break;
        if (suppressed_ == k_none) {
          suppressed_ = add(std::move(spec), model::Scope::next_line);
        } else {
          merge(suppressed_, spec);
        }
        break;
      case WarningAction::enable:
        if (!pragma_.inner) regions_.enable(spec.numbers, pragma_.line);
        break;
      case WarningAction::push:
        if (pragma_.inner) {
          if (spec.level == "0") add(std::move(spec), model::Scope::block);
          break;
        }
        regions_.push();
        if (spec.level == "0") {
          regions_.open(add(std::move(spec), model::Scope::block));
        }
        break;
      case WarningAction::pop:
        if (!pragma_.inner) regions_.pop(pragma_.line);
        break;
    }
  }

 private:
  std::size_t add(WarningSpec&& spec, model::Scope scope) {
    model::Suppression s = from_pragma(
        tool_id("msvc"), file_, pragma_, std::move(spec.numbers),
        spec.justification ? std::move(spec.justification) : reason_);
    if (scope == model::Scope::next_line && !pragma_.inner) {
      s.scope = scope;
      s.suppressed = next_line(pragma_.end_line);
    }
    found_.push_back(std::move(s));
    return found_.size() - 1;
  }
  void merge(std::size_t index, const WarningSpec& spec) {
    std::vector<std::string>& rules = found_[index].rules;
    rules.insert(rules.end(), spec.numbers.begin(), spec.numbers.end());
    if (index == disabled_ && !pragma_.inner)
      regions_.widen(index, spec.numbers);
  }

  const SourceFile& file_;
  const Attribute& pragma_;
  std::vector<model::Suppression>& found_;
  Regions& regions_;
  std::optional<std::string> reason_;
  std::size_t disabled_ = k_none;
  std::size_t suppressed_ = k_none;
};

// The numbers of a specifier, up to the `;`, `,` or `)` after them.
std::vector<std::string> warning_numbers(Tokens& tokens) {
  std::vector<std::string> numbers;
  while (tokens.peek().kind == Kind::word) {
    numbers.emplace_back(tokens.next().text);
  }
  return numbers;
}

std::optional<WarningAction> warning_action(std::string_view word) {
  if (word == "disable") return WarningAction::disable;
  if (word == "suppress") return WarningAction::suppress;
  if (word == "default" || word == "error" || word == "once" || word == "1" ||
      word == "2" || word == "3" || word == "4") {
    return WarningAction::enable;
  }
  if (word == "push") return WarningAction::push;
  if (word == "pop") return WarningAction::pop;
  return std::nullopt;
}

// One specifier after its action word; false when it cannot be read.
bool read_spec(Tokens& tokens, WarningSpec& spec) {
  if (spec.action == WarningAction::push) {
    if (is_mark(tokens.peek(), ',')) {
      tokens.next();
      const Tokens::Token level = tokens.next();
      if (level.kind != Kind::word) return false;
      spec.level = level.text;
    }
    return true;
  }
  if (spec.action == WarningAction::pop) return true;
  if (!is_mark(tokens.next(), ':')) return false;
  spec.numbers = warning_numbers(tokens);
  if (is_mark(tokens.peek(), ',')) {
    tokens.next();
    const Tokens::Token word = tokens.next();
    const Tokens::Token colon = tokens.next();
    const Tokens::Token value = tokens.next();
    if (word.text != "justification" || !is_mark(colon, ':') ||
        value.kind != Kind::string) {
      return false;
    }
    spec.justification = normalize_reason(destringized(value.text));
  }
  return true;
}

}  // namespace

PragmaWords pragma_words(const SourceFile& file, const Attribute& pragma) {
  PragmaWords words;
  if (pragma.raw.starts_with("_Pragma")) {
    words.text = destringized(pragma.text);
    return words;
  }
  if (!pragma.raw.starts_with('#')) {
    words.text = std::string(pragma.text);
    return words;
  }
  // The comments of a #pragma line lie in its text; each is a space.
  const std::vector<Comment>& all = file.extraction.comments;
  auto c = std::lower_bound(all.begin(), all.end(), pragma.text.data(),
                            [](const Comment& comment, const char* at) {
                              return comment.raw.data() < at;
                            });
  const char* const end = pragma.text.data() + pragma.text.size();
  std::string_view rest = pragma.text;
  std::string reason;
  for (; c != all.end() && c->raw.data() < end; ++c) {
    const auto before = static_cast<std::size_t>(c->raw.data() - rest.data());
    append_joined(words.text, rest.substr(0, before));
    words.text += ' ';
    reason += c->text;
    reason += ' ';
    rest.remove_prefix(std::min(rest.size(), before + c->raw.size()));
  }
  append_joined(words.text, rest);
  words.reason = normalize_reason(reason);
  return words;
}

std::optional<DiagnosticPragma> parse_diagnostic_pragma(
    std::string_view words) {
  Tokens tokens(words);
  const Tokens::Token space = tokens.next();
  if (space.text != "GCC" && space.text != "clang") return std::nullopt;
  DiagnosticPragma p;
  p.space = space.text == "GCC" ? std::string_view("GCC") : "clang";
  const Tokens::Token what = tokens.next();
  if (what.text == "system_header") {
    p.action = DiagnosticAction::system_header;
    return p;
  }
  if (what.kind != Kind::word || what.text != "diagnostic") {
    return std::nullopt;
  }
  const Tokens::Token action = tokens.next();
  if (action.text == "push" || action.text == "pop") {
    p.action =
        action.text == "push" ? DiagnosticAction::push : DiagnosticAction::pop;
    return p;
  }
  if (action.text == "ignored") {
    p.action = DiagnosticAction::ignored;
  } else if (action.text == "warning" || action.text == "error" ||
             action.text == "fatal") {
    p.action = DiagnosticAction::enabled;
    p.kind = action.text;
  } else {
    return std::nullopt;
  }
  while (tokens.peek().kind == Kind::string) p.option += tokens.next().text;
  if (p.option.empty()) return std::nullopt;
  return p;
}

std::optional<std::vector<WarningSpec>> parse_warning_pragma(
    std::string_view words) {
  Tokens tokens(words);
  if (tokens.next().text != "warning" || !is_mark(tokens.next(), '(')) {
    return std::nullopt;
  }
  std::vector<WarningSpec> specs;
  for (;;) {
    const Tokens::Token word = tokens.next();
    const std::optional<WarningAction> action =
        word.kind == Kind::word ? warning_action(word.text) : std::nullopt;
    if (!action) break;
    WarningSpec spec;
    spec.action = *action;
    if (!read_spec(tokens, spec)) break;
    specs.push_back(std::move(spec));
    if (!is_mark(tokens.next(), ';')) break;
  }
  return specs;
}

ScanResult GccScanner::scan(const SourceFile& file) const {
  return scan_diagnostics(file, {tool_id("gcc"), "GCC", false, false, true});
}

ScanResult ClangScanner::scan(const SourceFile& file) const {
  return scan_diagnostics(file, {tool_id("clang"), "clang", true, true, false});
}

ScanResult MsvcScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  Regions regions(found);
  for (const Attribute& pragma : file.extraction.attributes) {
    if (!may_be(pragma, "warning")) continue;
    PragmaWords words = pragma_words(file, pragma);
    std::optional<std::vector<WarningSpec>> specs =
        parse_warning_pragma(words.text);
    if (!specs) continue;
    MsvcPragma applied(file, pragma, found, regions, std::move(words.reason));
    for (WarningSpec& spec : *specs) applied.apply(spec);
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
