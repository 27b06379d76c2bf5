#include "tools/pyre.h"

#include <algorithm>

#include "tools/python.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = util::ascii_lower(c);
  return lowered;
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// Pyre's contains_outside_quotes: the line cut at every quote, `word` in a
// piece an even number of quotes precede.
bool outside_quotes(std::string_view line, std::string_view word) {
  std::size_t start = 0;
  for (std::size_t piece = 0;; ++piece) {
    const std::size_t quote = line.find_first_of("\"'", start);
    const std::string_view text = line.substr(start, quote - start);
    if (piece % 2 == 0 && text.find(word) != k_none) return true;
    if (quote == k_none) return false;
    start = quote + 1;
  }
}

// "[N, N]" at `at`: the codes and the offset after the ']'; the digits,
// commas and spaces Pyre's regex takes.
std::optional<std::pair<std::vector<std::string>, std::size_t>> codes_at(
    std::string_view line, std::size_t at) {
  if (at >= line.size() || line[at] != '[') return std::nullopt;
  const std::size_t close = line.find(']', at);
  if (close == k_none || close == at + 1) return std::nullopt;
  const std::string_view inside = line.substr(at + 1, close - at - 1);
  if (inside.find_first_not_of("0123456789, ") != k_none) return std::nullopt;
  std::vector<std::string> codes;
  std::size_t k = 0;
  while (k < inside.size()) {
    const std::size_t digits = inside.find_first_of("0123456789", k);
    if (digits == k_none) break;
    const std::size_t after =
        std::min(inside.find_first_not_of("0123456789", digits), inside.size());
    codes.emplace_back(inside.substr(digits, after - digits));
    k = after;
  }
  return std::pair{std::move(codes), close + 1};
}

// `^ ?#+ *pyre-ignore-all-errors`, then the end or codes: the file-wide
// form, which must start its line.
std::optional<PyreDirective> ignore_all(std::string_view lower) {
  std::size_t at = lower.starts_with(' ') ? 1 : 0;
  const std::size_t hash = at;
  if (at >= lower.size() || lower[at] != '#') return std::nullopt;
  const std::size_t hashes_end = lower.find_first_not_of('#', at);
  at = skip_spaces(lower, hashes_end == k_none ? lower.size() : hashes_end);
  constexpr std::string_view k_word = "pyre-ignore-all-errors";
  if (lower.substr(at, k_word.size()) != k_word) return std::nullopt;
  at = skip_spaces(lower, at + k_word.size());
  PyreDirective directive{PyreKind::ignore_all, hash, at, {}, {}};
  if (at == lower.size()) return directive;
  // The coded form takes one '#' only.
  if (hashes_end != hash + 1) return std::nullopt;
  auto codes = codes_at(lower, at);
  if (!codes) return std::nullopt;
  directive.codes = std::move(codes->first);
  directive.end = codes->second;
  return directive;
}

// The first `# *pyre-ignore` or `# *pyre-fixme`: its '#' and the offset
// after the word.
std::optional<std::pair<std::size_t, std::size_t>> keyword_at(
    std::string_view lower, std::string_view word) {
  for (std::size_t hash = lower.find('#'); hash != k_none;
       hash = lower.find('#', hash + 1)) {
    const std::size_t at = skip_spaces(lower, hash + 1);
    if (lower.substr(at, word.size()) == word) {
      return std::pair{hash, at + word.size()};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PyreDirective> parse_pyre(std::string_view line) {
  const std::string lowered = ascii_lowered(util::trim_end(line));
  const std::string_view lower = lowered;
  if (lower.find("pyre-") == k_none) return std::nullopt;
  if (auto all = ignore_all(lower)) {
    if (all->end < lower.size()) {
      const std::string_view rest = line.substr(all->end);
      all->reason = normalize_reason(
          util::trim_start(rest.substr(0, directive_hash(rest)))
              .substr(rest.starts_with(':') ? 1 : 0));
    }
    return all;
  }
  PyreKind kind = PyreKind::ignore;
  std::string_view word = "pyre-ignore";
  if (!outside_quotes(lower, word) ||
      outside_quotes(lower, "pyre-ignore-all-errors")) {
    if (!outside_quotes(lower, "pyre-fixme")) return std::nullopt;
    kind = PyreKind::fixme;
    word = "pyre-fixme";
  }
  const auto found = keyword_at(lower, word);
  if (!found) return std::nullopt;
  PyreDirective directive{kind, found->first, found->second, {}, {}};
  if (auto codes = codes_at(lower, skip_spaces(lower, found->second))) {
    directive.codes = std::move(codes->first);
    directive.end = codes->second;
  }
  std::string_view rest = line.substr(directive.end);
  rest = rest.substr(0, directive_hash(rest));
  directive.end += rest.size();
  rest = util::trim_start(rest);
  if (rest.starts_with(':')) rest.remove_prefix(1);
  directive.reason = normalize_reason(rest);
  return directive;
}

bool is_pyre_directive(std::string_view text) {
  const std::string_view t = util::trim_start(text);
  return util::starts_with_ascii_ci(t, "pyre-ignore") ||
         util::starts_with_ascii_ci(t, "pyre-fixme");
}

namespace {

// Whether `text` holds a '#' that hashes and spaces join to `pyre-`, as
// every directive's does.
bool holds_word(std::string_view text) {
  for (std::size_t hash = text.find('#'); hash != k_none;
       hash = text.find('#', hash + 1)) {
    std::size_t at = hash + 1;
    while (at < text.size() && (text[at] == '#' || text[at] == ' ')) ++at;
    if (util::starts_with_ascii_ci(text.substr(at), "pyre-")) return true;
  }
  return false;
}

bool is_comment_line(std::string_view line) {
  return util::trim(line).starts_with('#');
}

// The lines of a text as Python breaks them, at LF, CR LF or a lone CR,
// numbered by line feeds alone.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // The line starting at `start`, without its line break; `next` is where
  // the next one starts and `number` goes on to its number.
  std::string_view at(std::size_t start, std::size_t& next,
                      std::uint32_t& number) const {
    const std::size_t end =
        std::min(text_.find_first_of("\r\n", start), text_.size());
    next = end + 1;
    if (end < text_.size() && text_[end] == '\r') {
      if (next < text_.size() && text_[next] == '\n') {
        ++next;
        number = util::saturating_add(number, 1);
      }
    } else {
      number = util::saturating_add(number, 1);
    }
    return text_.substr(start, end - start);
  }

 private:
  std::string_view text_;
};

}  // namespace

ScanResult PyreScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  const std::string_view text = file.text;
  const Lines lines(text);
  // A directive's '#' starts no comment only in a string.
  HashLines hash_lines(file);
  while (const std::optional<HashLine> hashed = hash_lines.next()) {
    if (!holds_word(hashed->tail)) continue;
    const HashLines::Whole whole = hash_lines.whole(hashed->tail);
    const std::string_view line = whole.text;
    std::optional<PyreDirective> directive = parse_pyre(line);
    if (!directive) continue;
    const std::uint32_t number = hashed->number;
    model::Suppression s;
    s.tool = tool_id("pyre");
    s.path = file.path;
    s.line = number;
    s.end_line = number;
    // Columns count from the line feed, as the lexer's do.
    const std::size_t at = whole.start + directive->start;
    s.column =
        util::saturating_add(1, util::count_code_points(text.substr(
                                    whole.feed_start, at - whole.feed_start)));
    s.raw = std::string(util::trim_end(
        line.substr(directive->start, directive->end - directive->start)));
    s.rules = std::move(directive->codes);
    s.reason = std::move(directive->reason);
    if (directive->kind == PyreKind::ignore_all) {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else if (is_comment_line(line)) {
      // Comment lines below pass it on to the first line that is not one
      // (or the line after the text's end).
      std::size_t from = 0;
      std::uint32_t target = number;
      (void)lines.at(whole.start, from, target);
      while (from < text.size()) {
        std::size_t after = 0;
        std::uint32_t after_number = target;
        if (!is_comment_line(lines.at(from, after, after_number))) break;
        from = after;
        target = after_number;
      }
      s.scope = model::Scope::next_line;
      s.suppressed = {target, target};
    } else {
      s.suppressed = this_line(number);
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
