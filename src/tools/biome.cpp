#include "tools/biome.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Comment;

struct Keyword {
  std::string_view text;
  BiomeKind kind;
};

// Longest first, so that biome-ignore-all is never read as biome-ignore.
constexpr std::array<Keyword, 4> k_keywords = {{
    {"biome-ignore-start", BiomeKind::start},
    {"biome-ignore-end", BiomeKind::end},
    {"biome-ignore-all", BiomeKind::all},
    {"biome-ignore", BiomeKind::ignore},
}};

// Common start of all four keywords, so one test rejects an ordinary comment before the table is
// walked. A keyword added without this prefix would not be reached.
constexpr std::string_view k_prefix = "biome-ignore";

// Biome 2's groups of lint rules.
constexpr std::array<std::string_view, 8> k_lint_groups = {
    "a11y",        "complexity", "correctness", "nursery",
    "performance", "security",   "style",       "suspicious",
};

// Only these end a keyword; other Unicode whitespace does not.
bool ends_keyword(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ':';
}

// A directive found in one line of a comment, as views into it.
struct Match {
  BiomeKind kind = BiomeKind::ignore;
  std::string_view rules;   // before the first colon
  std::string_view reason;  // after it, normalizing to something
};

// Calls `each` with every rule of `text`, in order: the runs of
// non-whitespace, where a parenthesised value belongs to its rule
// (`lint/style/useNamingConvention(some value)` is one).
template <typename F>
void for_each_rule(std::string_view text, F each) {
  for (;;) {
    text = util::trim_start(text);
    if (text.empty()) return;
    std::size_t end = 0;
    std::size_t depth = 0;
    while (end < text.size()) {
      std::size_t next = end;
      const char32_t c = util::decode_at(text, next);
      if (depth == 0 && util::is_whitespace(c)) break;
      if (c == U'(') ++depth;
      if (c == U')' && depth > 0) --depth;
      end = next;
    }
    each(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// The '/'-separated parts of a category, each handed to `each` until it
// returns false; false when one does.
template <typename F>
bool each_part(std::string_view path, F each) {
  for (;;) {
    const std::size_t slash = path.find('/');
    if (!each(path.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

// Whether Biome knows the category `rule` names, as far as its root and
// group tell: `lint/suspicious/noDebugger` and `lint/plugin/mine` may be,
// `lint/suspicous/noDebugger`, `lint/` and `noDebugger` are not. Rule names
// are not checked, since each release adds some. Biome rejects a
// suppression that names an unknown category and applies none of it.
bool is_known_category(std::string_view rule) {
  const std::string_view path = rule.substr(0, rule.find('('));
  std::string_view parts[4];
  std::size_t count = 0;
  const bool short_enough = each_part(path, [&](std::string_view part) {
    if (count == std::size(parts)) return false;
    parts[count++] = part;
    return true;
  });
  const std::string_view root = parts[0];
  if (root == "lint" && count > 1 && parts[1] == "plugin") return true;
  if (!short_enough ||
      std::any_of(parts, parts + count,
                  [](std::string_view part) { return part.empty(); })) {
    return false;
  }
  if (root == "lint") {
    return count == 1 ||
           (count <= 3 && std::find(k_lint_groups.begin(), k_lint_groups.end(),
                                    parts[1]) != k_lint_groups.end());
  }
  if (root == "assist")
    return count == 1 || (count == 3 && parts[1] == "source");
  if (root == "syntax") return count == 3;
  return (root == "format" || root == "plugin") && count == 1;
}

std::optional<Match> match_biome(std::string_view text) {
  const std::string_view body = util::trim_start(text);
  if (!body.starts_with(k_prefix)) return std::nullopt;
  for (const Keyword& keyword : k_keywords) {
    if (!body.starts_with(keyword.text)) continue;
    const std::string_view rest = body.substr(keyword.text.size());
    if (!rest.empty() && !ends_keyword(rest[0])) continue;
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const Match match{keyword.kind, rest.substr(0, colon),
                      rest.substr(colon + 1)};
    bool any = false;
    bool known = true;
    for_each_rule(match.rules, [&](std::string_view rule) {
      any = true;
      known = known && is_known_category(rule);
    });
    if (!any || !known || util::trim_start(match.reason).empty()) {
      return std::nullopt;
    }
    return match;
  }
  return std::nullopt;
}

// Calls `each` with every line of `comment` as Biome reads suppressions
// from it: a line comment's body, and each line of a block comment's body
// without its leading whitespace and '*'s, so that a line inside a
// documentation comment can be one.
template <typename F>
void for_each_line(const Comment& comment, F each) {
  if (comment.kind == comments::CommentKind::line) {
    each(comment.text);
    return;
  }
  std::string_view body = comment.text;
  for (;;) {
    const std::size_t feed = body.find('\n');
    std::string_view line = util::trim_start(body.substr(0, feed));
    const std::size_t stars = line.find_first_not_of('*');
    line.remove_prefix(stars == std::string_view::npos ? line.size() : stars);
    each(line);
    if (feed == std::string_view::npos) return;
    body.remove_prefix(feed + 1);
  }
}

// One rule in common is enough, but names must be equal as strings: "lint" does not match
// "lint/a".
bool shares_rule(const std::vector<std::string>& a,
                 const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& rule) {
    return std::find(b.begin(), b.end(), rule) != b.end();
  });
}

// Whether anything but whitespace follows byte `at` before the next line
// feed. Biome counts lines by line feeds, and a biome-ignore covers the
// rest of the line its comment ends on as well as the next.
bool code_follows(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != '\n') {
    std::size_t next = at;
    if (!util::is_whitespace(util::decode_at(text, next))) return true;
    at = next;
  }
  return false;
}

class FileScan {
 public:
  explicit FileScan(const SourceFile& file) : file_(file) {}

  void add(const Comment& comment, BiomeDirective directive);
  std::vector<model::Suppression> take() { return std::move(found_); }

 private:
  bool leads(const Comment& comment) {
    if (!first_token_) first_token_ = script::first_token_in(file_);
    return script::start_of(file_, comment) < *first_token_;
  }

  const SourceFile& file_;
  std::vector<model::Suppression> found_;
  std::vector<std::size_t> open_;  // indices into `found_`, most recent last
  std::optional<std::size_t> first_token_;
};

void FileScan::add(const Comment& comment, BiomeDirective directive) {
  if (directive.kind == BiomeKind::end) {
    const auto region =
        std::find_if(open_.rbegin(), open_.rend(), [&](std::size_t index) {
          return shares_rule(found_[index].rules, directive.rules);
        });
    if (region != open_.rend()) {
      found_[*region].suppressed.end_line = comment.line;
      open_.erase(std::next(region).base());
    }
    return;
  }
  // Biome applies a biome-ignore-all only among the comments before the
  // first token, and warns about one anywhere else.
  if (directive.kind == BiomeKind::all && !leads(comment)) return;
  model::Suppression suppression =
      suppression_from(tool_id("biome"), file_, comment);
  switch (directive.kind) {
    case BiomeKind::ignore: {
      suppression.scope = model::Scope::next_line;
      const std::uint32_t next = util::saturating_add(comment.end_line, 1);
      const bool same_line =
          code_follows(file_.text, script::end_of(file_, comment));
      suppression.suppressed = {same_line ? comment.end_line : next, next};
      break;
    }
    case BiomeKind::all:
      suppression.scope = model::Scope::file;
      suppression.suppressed = whole_file();
      break;
    case BiomeKind::start:
      // Never ended, it runs to the end of the file, as Biome applies it.
      suppression.scope = model::Scope::block;
      suppression.suppressed = open_region(comment.line);
      open_.push_back(found_.size());
      break;
    case BiomeKind::end:
      break;
  }
  suppression.rules = std::move(directive.rules);
  suppression.reason = std::move(directive.reason);
  found_.push_back(std::move(suppression));
}

}  // namespace

std::optional<BiomeDirective> parse_biome(std::string_view text) {
  const std::optional<Match> match = match_biome(text);
  if (!match) return std::nullopt;
  BiomeDirective directive;
  directive.kind = match->kind;
  for_each_rule(match->rules, [&](std::string_view rule) {
    directive.rules.emplace_back(rule);
  });
  directive.reason = normalize_reason(match->reason);
  if (directive.reason == "<explanation>") directive.reason.reset();
  return directive;
}

bool is_biome_directive(std::string_view text) {
  return match_biome(text).has_value();
}

ScanResult BiomeScanner::scan(const SourceFile& file) const {
  FileScan scan(file);
  for (const Comment& comment : file.extraction.comments) {
    for_each_line(comment, [&](std::string_view line) {
      if (std::optional<BiomeDirective> directive = parse_biome(line)) {
        scan.add(comment, std::move(*directive));
      }
    });
  }
  return {scan.take(), {}};
}

}  // namespace hushtally::tools
