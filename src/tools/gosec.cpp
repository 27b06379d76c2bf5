#include "tools/gosec.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tools/go_syntax.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;
constexpr std::string_view k_tag = "#nosec";
constexpr std::string_view k_disable = "//gosec:disable";

bool is_lower_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// go/ast leaves directive comments (`//go:generate`, `//nolint:x`, `//line
// ...`) out of a group's text, and so out of gosec's reading.
bool is_go_directive(std::string_view text) {
  if (text.starts_with("line ") || text.starts_with("extern ") ||
      text.starts_with("export ")) {
    return true;
  }
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == k_none || colon + 1 >= text.size()) return false;
  for (std::size_t i = 0; i <= colon + 1; ++i) {
    if (i != colon && !is_lower_or_digit(text[i])) return false;
  }
  return true;
}

std::string_view trim_trailing_blanks(std::string_view line) {
  while (!line.empty() &&
         (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The lines a comment adds to its group's text, as go/ast's
// CommentGroup.Text gives them.
std::vector<std::string_view> text_lines(std::string_view raw) {
  std::vector<std::string_view> lines;
  std::string_view body = raw.substr(2);
  if (raw.starts_with("//")) {
    if (!body.empty() && body[0] == ' ') {
      body.remove_prefix(1);
    } else if (is_go_directive(body)) {
      return lines;
    }
  } else if (raw.size() >= 4 && raw.ends_with("*/")) {
    body.remove_suffix(2);
  }
  for (;;) {
    const std::size_t feed = body.find('\n');
    lines.push_back(trim_trailing_blanks(body.substr(0, feed)));
    if (feed == k_none) return lines;
    body.remove_prefix(feed + 1);
  }
}

// Where the tag stands in `line`, which only blanks may precede.
std::optional<std::size_t> tag_at(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == k_none || line.substr(first, k_tag.size()) != k_tag) {
    return std::nullopt;
  }
  return first;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Where the first run of two dashes or more begins and ends.
std::pair<std::size_t, std::size_t> dashes_in(std::string_view text) {
  const std::size_t at = text.find("--");
  if (at == k_none) return {k_none, k_none};
  std::size_t end = at;
  while (end < text.size() && text[end] == '-') ++end;
  return {at, end};
}

// The tag's arguments as pieces, each from one comment of the group.
struct Piece {
  std::string_view text;
  std::size_t comment = 0;  // its index among the group's comments
};

}  // namespace

NosecArguments parse_nosec_arguments(std::string_view arguments) {
  NosecArguments parsed;
  const auto [dash, after] = dashes_in(arguments);
  const std::string_view rules = arguments.substr(0, dash);
  for (std::size_t i = 0; i + 3 < rules.size(); ++i) {
    if (rules[i] != 'G' || !is_digit(rules[i + 1]) || !is_digit(rules[i + 2]) ||
        !is_digit(rules[i + 3])) {
      continue;
    }
    std::string rule(rules.substr(i, 4));
    if (std::find(parsed.rules.begin(), parsed.rules.end(), rule) ==
        parsed.rules.end()) {
      parsed.rules.push_back(std::move(rule));
    }
    i += 3;
  }
  if (dash != k_none) parsed.reason = normalize_reason(arguments.substr(after));
  return parsed;
}

bool is_nosec_directive(std::string_view text) {
  return tag_at(text).has_value() || (text.starts_with(k_disable.substr(2)) &&
                                      (text.size() == k_disable.size() - 2 ||
                                       text[k_disable.size() - 2] == ' '));
}

namespace {

// The first directive of a group: the index of the comment that holds it
// and the pieces of text its arguments are read from.
struct GroupDirective {
  std::size_t comment = 0;
  std::vector<Piece> pieces;
};

std::optional<GroupDirective> find_directive(const GoCommentGroup& group) {
  for (std::size_t k = 0; k < group.comments.size(); ++k) {
    const std::string_view raw = group.comments[k].raw;
    if (raw.starts_with(k_disable) &&
        (raw.size() == k_disable.size() || raw[k_disable.size()] == ' ')) {
      return GroupDirective{k, {{raw.substr(k_disable.size()), k}}};
    }
    const std::vector<std::string_view> lines = text_lines(raw);
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const std::optional<std::size_t> tag = tag_at(lines[l]);
      if (!tag) continue;
      GroupDirective found{k, {{lines[l].substr(*tag + k_tag.size()), k}}};
      for (std::size_t m = l + 1; m < lines.size(); ++m) {
        found.pieces.push_back({lines[m], k});
      }
      for (std::size_t n = k + 1; n < group.comments.size(); ++n) {
        for (const std::string_view line : text_lines(group.comments[n].raw)) {
          found.pieces.push_back({line, n});
        }
      }
      return found;
    }
  }
  return std::nullopt;
}

// The arguments as one text, and the last comment whose words count in
// them: the directive reaches that far.
std::pair<std::string, std::size_t> arguments_of(
    const GroupDirective& directive) {
  std::string text;
  std::size_t last = directive.comment;
  bool reason = false;
  for (std::size_t p = 0; p < directive.pieces.size(); ++p) {
    const Piece& piece = directive.pieces[p];
    if (p > 0) text += '\n';
    const std::size_t before = text.size();
    text += piece.text;
    const std::string_view added = std::string_view(text).substr(before);
    reason = reason || dashes_in(text).first != k_none;
    const bool counts = reason ? util::has_visible_character(added)
                               : !parse_nosec_arguments(added).rules.empty();
    if (counts) last = std::max(last, piece.comment);
  }
  return {std::move(text), last};
}

}  // namespace

ScanResult GosecScanner::scan(const SourceFile& file) const {
  const std::vector<comments::Comment>& all = file.extraction.comments;
  std::vector<model::Suppression> found;
  std::optional<GoSyntax> syntax;
  std::size_t done_before = 0;  // the end of the last group read
  for (std::size_t i = 0; i < all.size(); ++i) {
    const comments::Comment& comment = all[i];
    if (comment.raw.find("nosec") == k_none &&
        comment.raw.find("gosec:disable") == k_none) {
      continue;
    }
    if (!syntax) syntax.emplace(file);
    const GoCommentGroup& group = syntax->group_of(comment);
    if (group.start < done_before) continue;
    done_before = group.end;
    const std::optional<GroupDirective> directive = find_directive(group);
    if (!directive) continue;
    // The comment that holds it holds the keyword, so it was recorded.
    const std::string_view holder = group.comments[directive->comment].raw;
    std::size_t at = i;
    while (at < all.size() && all[at].raw.data() != holder.data()) ++at;
    if (at == all.size()) continue;
    const auto [arguments, last] = arguments_of(*directive);
    NosecArguments parsed = parse_nosec_arguments(arguments);
    model::Suppression s = suppression_from(tool_id("gosec"), file, all[at]);
    const GoCommentGroup::Member& reach = group.comments[last];
    s.raw.assign(holder.data(), reach.raw.data() + reach.raw.size());
    s.end_line = reach.end_line;
    s.rules = std::move(parsed.rules);
    s.reason = std::move(parsed.reason);
    s.scope = group.trailing ? model::Scope::line : model::Scope::next_line;
    const GoNodeLines node = syntax->attached_node(group);
    s.suppressed.start_line = std::min(node.start_line, group.line);
    if (node.end_line) {
      s.suppressed.end_line = std::max(*node.end_line, group.end_line);
    } else {
      s.suppressed.end_line = std::nullopt;
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
