#include "tools/cppcheck.h"

#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Comment;

constexpr std::string_view k_word = "cppcheck-suppress";
constexpr std::size_t k_none = std::string_view::npos;

// What the C library's isspace takes, in the "C" locale.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The whitespace-separated words of a text, with where each starts.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  // The next word, or an empty one at the end.
  std::string_view next() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_space(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  // What follows the word last returned.
  std::string_view rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<CppcheckKind> kind_named(std::string_view type) {
  if (type == "file") return CppcheckKind::file;
  if (type == "begin") return CppcheckKind::begin;
  if (type == "end") return CppcheckKind::end;
  if (type == "macro") return CppcheckKind::macro;
  return std::nullopt;
}

bool is_keyword(std::string_view word) {
  return word == "cppcheck-suppress" || word == "cppcheck-suppress-file" ||
         word == "cppcheck-suppress-begin" || word == "cppcheck-suppress-end" ||
         word == "cppcheck-suppress-macro";
}

// The comment without the `*/` that closes a block comment.
std::string_view body_of(std::string_view raw) {
  if (raw.size() >= 4 && raw.starts_with("/*") && raw.ends_with("*/")) {
    raw.remove_suffix(2);
  }
  return raw;
}

// `id`, `id symbolName=x`: absent when another word follows the id.
std::optional<CppcheckId> list_item(std::string_view item) {
  Words words(item);
  CppcheckId id{std::string(words.next()), {}};
  if (id.id.empty()) return std::nullopt;
  for (std::string_view word = words.next(); !word.empty();
       word = words.next()) {
    if (!word.starts_with("symbolName=")) return std::nullopt;
    id.symbol = word.substr(11);
  }
  return id;
}

std::optional<CppcheckDirective> parse_list(std::string_view raw,
                                            CppcheckKind kind) {
  const std::string_view body = body_of(raw);
  const std::size_t open = body.find('[');
  const std::size_t close = body.find(']', open);
  if (close == k_none) return std::nullopt;
  CppcheckDirective directive{kind, {}, std::nullopt};
  std::string_view items = body.substr(open + 1, close - open - 1);
  for (;;) {
    const std::size_t comma = items.find(',');
    const std::string_view item = items.substr(0, comma);
    if (!item.empty()) {
      std::optional<CppcheckId> id = list_item(item);
      if (!id) return std::nullopt;
      directive.ids.push_back(std::move(*id));
    }
    if (comma == k_none) break;
    items.remove_prefix(comma + 1);
  }
  if (directive.ids.empty()) return std::nullopt;
  std::string_view reason = util::trim_start(body.substr(close + 1));
  if (reason.starts_with(';')) reason.remove_prefix(1);
  if (reason.starts_with("//")) reason.remove_prefix(2);
  directive.reason = normalize_reason(reason);
  return directive;
}

// A word made only of these ends the ids: `// cppcheck-suppress id - why`.
bool is_separator_word(std::string_view word) {
  return word.find_first_not_of("+-*/%#;") == k_none;
}

std::optional<CppcheckDirective> parse_single(std::string_view raw,
                                              CppcheckKind kind) {
  std::string_view body = body_of(raw);
  std::optional<std::string_view> reason;
  if (const std::size_t semicolon = body.find(';'); semicolon != k_none) {
    reason = body.substr(semicolon + 1);
    body = body.substr(0, semicolon);
  }
  if (const std::size_t slashes = body.find("//", 2); slashes != k_none) {
    if (!reason) reason = body.substr(slashes + 2);
    body = body.substr(0, slashes);
  }
  Words words(body.substr(2));
  if (!is_keyword(words.next())) return std::nullopt;
  CppcheckDirective directive{kind, {{std::string(words.next()), {}}}, {}};
  if (directive.ids[0].id.empty()) return std::nullopt;
  std::optional<std::string_view> other_words;
  for (std::string_view word = words.next(); !word.empty();
       word = words.next()) {
    if (is_separator_word(word)) {
      if (!reason) reason = words.rest();
      break;
    }
    if (word.starts_with("symbolName=")) {
      directive.ids[0].symbol = word.substr(11);
    } else if (!other_words) {
      // cppcheck calls it a bad attribute, and suppresses all the same.
      other_words =
          body.substr(static_cast<std::size_t>(word.data() - body.data()));
    }
  }
  if (!reason) reason = other_words;
  if (reason) directive.reason = normalize_reason(*reason);
  return directive;
}

// The end of the comment starting at `at` (`//` through the first line no
// backslash continues, or `/*` through `*/`), or `at` when none does.
std::size_t comment_end(std::string_view text, std::size_t at) {
  if (text.substr(at, 2) == "/*") {
    const std::size_t close = text.find("*/", at + 2);
    return close == k_none ? text.size() : close + 2;
  }
  if (text.substr(at, 2) != "//") return at;
  for (std::size_t from = at;;) {
    const std::size_t feed = text.find('\n', from);
    if (feed == k_none) return text.size();
    std::size_t before = feed;
    if (text[before - 1] == '\r') --before;
    if (text[before - 1] != '\\') return feed;
    from = feed + 1;
  }
}

// From an offset in code (outside any string and comment), over
// whitespace and comments to the first other byte, counting lines.
struct Skipped {
  std::size_t offset = 0;               // of that byte, or the end of the text
  std::uint32_t line = 1;               // its line
  std::uint32_t last_comment_line = 0;  // where the last comment began
};

Skipped skip_trivia(std::string_view text, std::size_t from,
                    std::uint32_t line) {
  Skipped at{from, line, 0};
  while (at.offset < text.size()) {
    const char c = text[at.offset];
    if (c == '\n') {
      at.line = util::saturating_add(at.line, 1);
      ++at.offset;
    } else if (is_space(c)) {
      ++at.offset;
    } else {
      const std::size_t end = comment_end(text, at.offset);
      if (end == at.offset) break;
      at.last_comment_line = at.line;
      for (std::size_t k = at.offset; k < end; ++k) {
        if (text[k] == '\n') at.line = util::saturating_add(at.line, 1);
      }
      at.offset = end;
    }
  }
  return at;
}

std::size_t offset_of(std::string_view text, std::string_view piece) {
  return static_cast<std::size_t>(piece.data() - text.data());
}

class FileScan {
 public:
  explicit FileScan(const SourceFile& file) : file_(file) {}

  void comment(const Comment& c) {
    std::optional<CppcheckDirective> directive = parse_cppcheck(c.raw);
    if (!directive) return;
    const std::size_t start = offset_of(file_.text, c.raw);
    if (start >= run_end_ && c.own_line) {
      // From an own-line suppression over the comments after it to the
      // code, cppcheck reads every suppression for that code.
      const Skipped code =
          skip_trivia(file_.text, start + c.raw.size(), c.end_line);
      run_end_ = code.offset;
      run_target_ = code.offset < file_.text.size() ? code.line
                    : code.last_comment_line != 0   ? code.last_comment_line
                                                    : c.line;
    }
    switch (directive->kind) {
      case CppcheckKind::next:
      case CppcheckKind::macro:
        next(c, std::move(*directive), start < run_end_);
        break;
      case CppcheckKind::file:
        file(c, std::move(*directive));
        break;
      case CppcheckKind::begin:
        begin(c, std::move(*directive));
        break;
      case CppcheckKind::end:
        end(c, *directive);
        break;
    }
  }

  ScanResult finish() && {
    for (const OpenBegin& open : begins_) {
      problem("unmatched cppcheck-suppress-begin " + open.id.id, open.line,
              "without a matching cppcheck-suppress-end after it, it "
              "silences nothing");
    }
    ScanResult result;
    for (Found& f : found_) {
      if (f.pending_ids > 0 && f.paired_ids == 0) continue;
      result.suppressions.push_back(std::move(f.suppression));
    }
    result.problems = std::move(problems_);
    return result;
  }

 private:
  struct Found {
    model::Suppression suppression;
    std::size_t pending_ids = 0;  // a -begin's ids, until its -ends come
    std::size_t paired_ids = 0;
  };
  struct OpenBegin {
    CppcheckId id;
    std::uint32_t line = 1;
    std::size_t found = 0;  // its suppression in found_
  };

  model::Suppression make(const Comment& c, CppcheckDirective&& directive) {
    model::Suppression s = suppression_from(tool_id("cppcheck"), file_, c);
    for (CppcheckId& id : directive.ids) s.rules.push_back(std::move(id.id));
    s.reason = std::move(directive.reason);
    return s;
  }

  void next(const Comment& c, CppcheckDirective&& directive, bool ahead) {
    model::Suppression s = make(c, std::move(directive));
    if (ahead) {
      s.scope = model::Scope::next_line;
      s.suppressed = {run_target_, run_target_};
    } else {
      s.scope = model::Scope::line;
      s.suppressed = this_line(c.line);
      if (after_lone_brace(c)) {
        s.suppressed.end_line = util::saturating_add(c.line, 1);
      }
    }
    found_.push_back({std::move(s), 0, 0});
  }

  // cppcheck's old reading, kept for `{ // cppcheck-suppress id`: after a
  // `{` that starts its line, with code right on the next line, the
  // suppression covers both lines.
  bool after_lone_brace(const Comment& c) const {
    const std::string_view text = file_.text;
    const std::size_t start = offset_of(text, c.raw);
    const std::size_t feed = start == 0 ? k_none : text.rfind('\n', start - 1);
    const std::size_t line_start = feed == k_none ? 0 : feed + 1;
    if (line_start == 0 ||
        util::trim(text.substr(line_start, start - line_start)) != "{") {
      return false;
    }
    std::size_t k = start + c.raw.size();
    while (k < text.size() && text[k] != '\n' && is_space(text[k])) ++k;
    if (k >= text.size() || text[k] != '\n' || c.end_line != c.line) {
      return false;
    }
    ++k;
    while (k < text.size() && text[k] != '\n' && is_space(text[k])) ++k;
    return k < text.size() && text[k] != '\n';
  }

  void file(const Comment& c, CppcheckDirective&& directive) {
    const Skipped first = skip_trivia(file_.text, bom_length(), 1);
    if (first.offset < offset_of(file_.text, c.raw)) {
      problem("cppcheck-suppress-file", c.line,
              "after code it silences nothing: cppcheck takes a file "
              "suppression only before the first line of code");
      return;
    }
    model::Suppression s = make(c, std::move(directive));
    s.scope = model::Scope::file;
    s.suppressed = whole_file();
    found_.push_back({std::move(s), 0, 0});
  }

  void begin(const Comment& c, CppcheckDirective&& directive) {
    const std::size_t ids = directive.ids.size();
    for (const CppcheckId& id : directive.ids) {
      begins_.push_back({id, c.line, found_.size()});
    }
    model::Suppression s = make(c, std::move(directive));
    s.scope = model::Scope::block;
    s.suppressed = {c.line, c.line};
    s.rules.clear();
    found_.push_back({std::move(s), ids, 0});
  }

  // Each id of an -end closes the first -begin id whose symbolName is the
  // same, among those on the line of the last -begin still open.
  void end(const Comment& c, const CppcheckDirective& directive) {
    for (const CppcheckId& id : directive.ids) {
      bool closed = false;
      if (!begins_.empty()) {
        const std::uint32_t last = begins_.back().line;
        for (auto open = begins_.begin(); open != begins_.end(); ++open) {
          if (open->line != last || open->id.symbol != id.symbol ||
              c.line <= open->line) {
            continue;
          }
          Found& f = found_[open->found];
          f.suppression.rules.push_back(id.id);
          f.suppression.suppressed.end_line = c.line;
          ++f.paired_ids;
          begins_.erase(open);
          closed = true;
          break;
        }
      }
      if (!closed) {
        problem("unmatched cppcheck-suppress-end " + id.id, c.line,
                "no cppcheck-suppress-begin is open before it");
      }
    }
  }

  std::size_t bom_length() const {
    return file_.text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  }

  // "WHAT at line N: WHY", as the problems of clang-tidy's regions read.
  void problem(std::string what, std::uint32_t line, std::string_view why) {
    what += " at line ";
    what += std::to_string(line);
    what += ": ";
    what += why;
    problems_.push_back({file_.path, std::move(what)});
  }

  const SourceFile& file_;
  std::vector<Found> found_;
  std::vector<OpenBegin> begins_;
  std::vector<model::ScanError> problems_;
  // The code the last own-line suppression covers: where it starts, and
  // its line.
  std::size_t run_end_ = 0;
  std::uint32_t run_target_ = 1;
};

}  // namespace

std::optional<CppcheckDirective> parse_cppcheck(std::string_view raw) {
  const std::size_t start = raw.find_first_not_of("/* \t");
  if (start == k_none || start + k_word.size() >= raw.size() ||
      raw.substr(start, k_word.size()) != k_word) {
    return std::nullopt;
  }
  const std::size_t after = start + k_word.size();
  const std::size_t type_end = raw.find_first_of(" [", after);
  if (type_end == k_none) return std::nullopt;
  const std::size_t body = raw.find_first_not_of(' ', type_end);
  if (body == k_none) return std::nullopt;
  CppcheckKind kind = CppcheckKind::next;
  if (type_end > after) {
    if (raw[after] != '-') return std::nullopt;
    const std::optional<CppcheckKind> named =
        kind_named(raw.substr(after + 1, type_end - after - 1));
    if (!named) return std::nullopt;
    kind = *named;
  }
  if (raw[body] == '[') return parse_list(raw, kind);
  return parse_single(raw, kind);
}

bool is_cppcheck_directive(std::string_view text) {
  return util::trim_start(text).starts_with(k_word);
}

ScanResult CppcheckScanner::scan(const SourceFile& file) const {
  FileScan scan(file);
  for (const Comment& c : file.extraction.comments) scan.comment(c);
  return std::move(scan).finish();
}

}  // namespace hushtally::tools
