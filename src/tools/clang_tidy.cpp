#include "tools/clang_tidy.h"

#include <algorithm>
#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_word = "NOLINT";
// Written apart, so that clang-tidy reading this file meets no region.
constexpr std::string_view k_begin =
    "NOLINT"
    "BEGIN";
constexpr std::string_view k_end =
    "NOLINT"
    "END";
constexpr std::size_t k_none = std::string_view::npos;

std::optional<NolintKind> kind_named(std::string_view word) {
  if (word == "NOLINT") return NolintKind::nolint;
  if (word == "NOLINTNEXTLINE") return NolintKind::next_line;
  if (word == k_begin) return NolintKind::begin;
  if (word == k_end) return NolintKind::end;
  return std::nullopt;
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The list as an END is compared with its BEGIN: each item trimmed, so
// a BEGIN of `(a, b)` is closed by an END of `(a,b)` but not of `(b,a)`.
std::optional<std::string> normalized(std::optional<std::string_view> list) {
  if (!list) return std::nullopt;
  std::string out;
  std::string_view rest = *list;
  for (;;) {
    const std::size_t comma = rest.find(',');
    out += util::trim(rest.substr(0, comma));
    if (comma == k_none) return out;
    out += ',';
    rest.remove_prefix(comma + 1);
  }
}

// The line feeds of `text`, counted in bytes 255 at a time, which the
// compiler keeps in vector lanes (a count in words widens every byte).
std::size_t count_feeds(std::string_view text) {
  std::size_t total = 0;
  while (!text.empty()) {
    const std::size_t block = std::min<std::size_t>(text.size(), 255);
    unsigned char count = 0;
    for (std::size_t k = 0; k < block; ++k) {
      count = static_cast<unsigned char>(count + (text[k] == '\n' ? 1 : 0));
    }
    total += count;
    text.remove_prefix(block);
  }
  return total;
}

// Lines and columns of offsets met in increasing order.
class Locator {
 public:
  explicit Locator(std::string_view text) : text_(text) {}

  void move_to(std::size_t offset) {
    const std::string_view passed = text_.substr(from_, offset - from_);
    const std::size_t feeds = count_feeds(passed);
    if (feeds > 0) {
      line_ = util::saturating_add(line_, util::saturate_u32(feeds));
      line_start_ = from_ + passed.rfind('\n') + 1;
    }
    from_ = offset;
  }
  std::uint32_t line() const { return line_; }
  std::uint32_t column(std::size_t offset) const {
    return util::saturating_add(1, util::count_code_points(text_.substr(
                                       line_start_, offset - line_start_)));
  }

 private:
  std::string_view text_;
  std::size_t from_ = 0;
  std::size_t line_start_ = 0;
  std::uint32_t line_ = 1;
};

// The comment of `comments` (in text order) that holds `offset` of `text`.
const comments::Comment* comment_holding(
    const std::vector<comments::Comment>& comments, std::string_view text,
    std::size_t offset) {
  const char* at = text.data() + offset;
  const auto after =
      std::upper_bound(comments.begin(), comments.end(), at,
                       [](const char* p, const comments::Comment& c) {
                         return p < c.raw.data();
                       });
  if (after == comments.begin()) return nullptr;
  const comments::Comment& c = *(after - 1);
  return at < c.raw.data() + c.raw.size() ? &c : nullptr;
}

struct Placed {
  NolintToken token;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::optional<std::uint32_t> closed_at;  // a BEGIN's END line
  bool matched = false;                    // a BEGIN or END that pairs
};

// Pairs each END with the innermost open BEGIN of the same list.
void pair_regions(std::vector<Placed>& placed) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const NolintToken& token = placed[i].token;
    if (token.kind == NolintKind::begin) {
      open.push_back(i);
    } else if (token.kind == NolintKind::end && !open.empty() &&
               normalized(placed[open.back()].token.checks) ==
                   normalized(token.checks)) {
      Placed& begin = placed[open.back()];
      begin.matched = true;
      begin.closed_at = placed[i].line;
      placed[i].matched = true;
      open.pop_back();
    }
  }
}

std::string problem_of(const Placed& p) {
  const bool begin = p.token.kind == NolintKind::begin;
  std::string message = "unmatched clang-tidy ";
  message += begin ? k_begin : k_end;
  if (p.token.checks) {
    message += '(';
    message += *p.token.checks;
    message += ')';
  }
  message += " at line ";
  message += std::to_string(p.line);
  if (begin) {
    message += ": without a matching ";
    message += k_end;
    message += " of the same checks after it, it silences nothing";
  } else {
    message += ": no ";
    message += k_begin;
    message += " of the same checks is open before it";
  }
  return message;
}

class FileScan {
 public:
  explicit FileScan(const SourceFile& file) : file_(file) {}

  void add(const Placed& p, std::size_t piece_end) {
    std::vector<std::string> rules;
    if (p.token.checks) {
      rules = nolint_checks(*p.token.checks);
      if (rules.empty()) return;  // `NOLINT()`, `NOLINT(-x)`: nothing
    }
    model::Suppression s;
    s.tool = tool_id("clang-tidy");
    s.path = file_.path;
    s.line = p.line;
    s.end_line = p.line;
    s.column = p.column;
    s.rules = std::move(rules);
    switch (p.token.kind) {
      case NolintKind::nolint:
        s.scope = model::Scope::line;
        s.suppressed = this_line(p.line);
        break;
      case NolintKind::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(p.line);
        break;
      case NolintKind::begin:
        s.scope = model::Scope::block;
        s.suppressed = {p.line, p.closed_at};
        break;
      case NolintKind::end:
        return;
    }
    const std::string_view text = file_.text;
    s.raw =
        util::trim_end(text.substr(p.token.offset, piece_end - p.token.offset));
    // What follows a `(` left open is a broken list, not a reason.
    const bool open_list = !p.token.checks && text[p.token.end - 1] == '(';
    if (piece_end > p.token.end && !open_list) {
      std::string_view reason =
          util::trim_start(text.substr(p.token.end, piece_end - p.token.end));
      while (!reason.empty() &&
             std::string_view(":-,;").find(reason.front()) != k_none) {
        reason = util::trim_start(reason.substr(1));
      }
      s.reason = normalize_reason(reason);
    }
    found_.push_back(std::move(s));
  }

  // Where the directive's own text ends: in a comment, at the end of the
  // comment's line (or of the comment) or at the next directive there;
  // elsewhere, after the word and its list.
  std::size_t piece_end(const Placed& p, const Placed* next) const {
    const comments::Comment* comment =
        comment_holding(file_.extraction.comments, file_.text, p.token.offset);
    if (comment == nullptr) return p.token.end;
    const std::string_view text = file_.text;
    std::size_t end = static_cast<std::size_t>(
        comment->text.data() + comment->text.size() - text.data());
    const std::size_t feed = text.find('\n', p.token.offset);
    end = std::min(end, feed);
    if (next != nullptr) end = std::min(end, next->token.offset);
    while (end > p.token.end && text[end - 1] == '\r') --end;
    // The backslash that continues a line comment is no part of it.
    if (feed != k_none && end > p.token.end && text[end - 1] == '\\' &&
        text.find_first_not_of('\r', end) == feed) {
      --end;
    }
    return std::max(end, p.token.end);
  }

  ScanResult finish(std::vector<model::ScanError> problems) && {
    return {std::move(found_), std::move(problems)};
  }

 private:
  const SourceFile& file_;
  std::vector<model::Suppression> found_;
};

}  // namespace

std::vector<NolintToken> find_nolints(std::string_view text) {
  std::vector<NolintToken> tokens;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = text.find(k_word, pos);
    if (start == k_none) return tokens;
    pos = start + k_word.size();
    while (pos < text.size() && is_ascii_letter(text[pos])) ++pos;
    const std::optional<NolintKind> kind =
        kind_named(text.substr(start, pos - start));
    if (!kind) continue;
    NolintToken token{*kind, start, pos, std::nullopt};
    if (pos < text.size() && text[pos] == '(') {
      ++pos;
      const std::size_t close = text.find_first_of("\n)", pos);
      if (close != k_none && text[close] == ')') {
        token.checks = text.substr(pos, close - pos);
        pos = close + 1;
      }
      token.end = pos;
    }
    tokens.push_back(token);
  }
}

std::vector<std::string> nolint_checks(std::string_view list) {
  std::vector<std::string> checks;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view check = util::trim(list.substr(0, comma));
    if (!check.empty() && check.front() != '-') checks.emplace_back(check);
    if (comma == k_none) return checks;
    list.remove_prefix(comma + 1);
  }
}

bool is_clang_tidy_directive(std::string_view text) {
  const std::vector<NolintToken> tokens = find_nolints(util::trim_start(text));
  return !tokens.empty() && tokens.front().offset == 0;
}

ScanResult ClangTidyScanner::scan(const SourceFile& file) const {
  std::vector<Placed> placed;
  Locator locator(file.text);
  for (const NolintToken& token : find_nolints(file.text)) {
    locator.move_to(token.offset);
    placed.push_back(
        {token, locator.line(), locator.column(token.offset), {}, false});
  }
  pair_regions(placed);
  FileScan scan(file);
  std::vector<model::ScanError> problems;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    const bool region =
        p.token.kind == NolintKind::begin || p.token.kind == NolintKind::end;
    if (region && !p.matched) {
      problems.push_back({file.path, problem_of(p)});
      continue;
    }
    const Placed* next = i + 1 < placed.size() ? &placed[i + 1] : nullptr;
    scan.add(p, scan.piece_end(p, next));
  }
  return std::move(scan).finish(std::move(problems));
}

}  // namespace hushtally::tools
