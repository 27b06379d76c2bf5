#include "tools/wordwarden.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "util/lines.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Comment;
using comments::CommentKind;
using model::Scope;
using model::Suppression;

constexpr std::string_view k_word = "wordwarden";

struct Keyword {
  std::string_view text;
  WordwardenKind kind;
};

constexpr std::array<Keyword, 4> k_keywords = {{
    {"ignore-block", WordwardenKind::ignore_block},
    {"ignore-file", WordwardenKind::ignore_file},
    {"ignore-end", WordwardenKind::ignore_end},
    {"ignore", WordwardenKind::ignore},
}};

// A directive as views into the line it was found in.
struct Match {
  WordwardenKind kind = WordwardenKind::ignore;
  std::string_view list;  // between the brackets
  std::string_view rest;  // after the closing bracket
  std::size_t offset = 0;
};

// Calls `each` with every comma-separated piece of `list` that is not empty
// once trimmed, trimmed.
template <typename F>
void for_each_rule(std::string_view list, F each) {
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view piece = util::trim(list.substr(0, comma));
    if (!piece.empty()) each(piece);
    if (comma == std::string_view::npos) return;
    list.remove_prefix(comma + 1);
  }
}

bool names_a_rule(std::string_view list) {
  bool any = false;
  for_each_rule(list, [&](std::string_view) { any = true; });
  return any;
}

// The directive at the occurrence of the word at byte `at`, if it is one.
std::optional<Match> match_at(std::string_view text, std::size_t at) {
  std::string_view after = text.substr(at + k_word.size());
  if (!after.starts_with(':')) return std::nullopt;
  after = util::trim_start(after.substr(1));
  for (const Keyword& keyword : k_keywords) {
    const std::optional<std::string_view> rest =
        strip_keyword(after, keyword.text);
    if (!rest) continue;
    // The first keyword that matches decides: `ignore-block[]` is not
    // retried as `ignore`, which the '-' after it rules out anyway.
    const std::string_view open = util::trim_start(*rest);
    if (!open.starts_with('[')) return std::nullopt;
    const std::size_t close = open.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view list = open.substr(1, close - 1);
    if (!names_a_rule(list)) return std::nullopt;
    return Match{keyword.kind, list, open.substr(close + 1), at};
  }
  return std::nullopt;
}

// The first occurrence of the word that makes a directive. A line without
// the word costs one search and no allocation.
std::optional<Match> find_directive(std::string_view text) {
  for (std::size_t at = text.find(k_word); at != std::string_view::npos;
       at = text.find(k_word, at + k_word.size())) {
    if (std::optional<Match> match = match_at(text, at)) return match;
  }
  return std::nullopt;
}

struct CommentLine {
  std::string_view text;  // without its line feed and one trailing '\r'
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// The lines of a comment's raw text, a block comment's final "*/" dropped:
// the first at the comment's own position, the others at column 1. A copy
// walks on independently from where the original stands.
class CommentLines {
 public:
  explicit CommentLines(const Comment& comment)
      : rest_(comment.raw), line_(comment.line), column_(comment.column) {
    if (rest_.starts_with("/*") && rest_.ends_with("*/")) {
      rest_.remove_suffix(2);
    }
  }

  std::optional<CommentLine> next() {
    if (done_) return std::nullopt;
    const std::size_t feed = rest_.find('\n');
    CommentLine out{rest_.substr(0, feed), line_, column_};
    if (out.text.ends_with('\r')) out.text.remove_suffix(1);
    if (feed == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(feed + 1);
    }
    line_ = util::saturating_add(line_, 1);
    column_ = 1;
    return out;
  }

 private:
  std::string_view rest_;
  std::uint32_t line_;
  std::uint32_t column_;
  bool done_ = false;
};

// The file's lines by number, indexed on first use: only a justification
// continued over line comments needs them.
class SourceLines {
 public:
  explicit SourceLines(std::string_view text) : text_(text) {}

  // Line `number` without its line feed and one trailing '\r'; empty past
  // the end.
  std::string_view at(std::uint32_t number) {
    if (!index_) index_.emplace(text_);
    if (number == 0) return {};
    std::string_view line = (*index_)[number - 1];
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view text_;
  std::optional<util::LineIndex> index_;
};

// Another tool's directive ends a justification that runs on over line
// comments, so that `# noqa: E501` under it is not read as more reason.
bool is_other_tool_directive(std::string_view text) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.id != tool_id("wordwarden") && tool.starts_directive != nullptr &&
        tool.starts_directive(text)) {
      return true;
    }
  }
  return false;
}

// What a block comment line adds to a justification: the line without its
// indentation and without a leading run of '*' that ends at whitespace or at
// the end (" * more" gives " more"; "**bold" stays).
std::string_view block_words(std::string_view line) {
  line = util::trim_start(line);
  const std::size_t stars = line.find_first_not_of('*');
  if (stars == std::string_view::npos) return {};
  if (stars > 0 && util::starts_with_whitespace(line.substr(stars))) {
    line.remove_prefix(stars);
  }
  return line;
}

// Adds one continuation line: its words to the reason, its source form to
// raw. `words` is not blank.
void append_continuation(Suppression& suppression, std::string_view words,
                         std::string_view as_written, std::uint32_t line) {
  if (const auto more = normalize_reason(words)) {
    *suppression.reason += ' ';
    *suppression.reason += *more;
  }
  suppression.raw += '\n';
  suppression.raw += as_written;
  suppression.end_line = line;
}

void continue_in_block(Suppression& suppression, CommentLines following) {
  while (const std::optional<CommentLine> line = following.next()) {
    const std::string_view words = block_words(line->text);
    if (util::trim(words).empty() || find_directive(line->text)) return;
    append_continuation(suppression, words, line->text, line->line);
  }
}

struct OpenRegion {
  std::size_t suppression = 0;  // index into the suppressions found
  std::size_t rule = 0;         // index into its rules
};

// The scan of one file: the suppressions found so far and the regions still
// open.
class FileScan {
 public:
  explicit FileScan(const SourceFile& file)
      : file_(file), source_lines_(file.text) {}

  void scan_comment(std::size_t index) {
    const Comment& comment = file_.extraction.comments[index];
    if (comment.raw.find(k_word) == std::string_view::npos) return;
    CommentLines lines(comment);
    bool first_line = true;
    while (const std::optional<CommentLine> line = lines.next()) {
      if (const std::optional<Match> match = find_directive(line->text)) {
        if (match->kind == WordwardenKind::ignore_end) {
          close_regions(match->list, line->line);
        } else {
          add(index, *line, *match, first_line, lines);
        }
      }
      first_line = false;
    }
  }

  ScanResult finish() && {
    ScanResult result;
    for (const OpenRegion& region : open_) {
      const std::string& rule = rule_of(region);
      std::string message = "unclosed wordwarden ignore-block for rule ";
      message += util::quote_literal(rule);
      message += " opened at line ";
      message += std::to_string(found_[region.suppression].line);
      message += "; add a matching `wordwarden: ignore-end[";
      message += rule;
      message += "]`";
      result.problems.push_back({file_.path, std::move(message)});
    }
    result.suppressions = std::move(found_);
    return result;
  }

 private:
  // `following` stands on the comment line after the directive's.
  void add(std::size_t index, const CommentLine& where, const Match& match,
           bool first_line, const CommentLines& following) {
    const Comment& comment = file_.extraction.comments[index];
    Suppression s;
    s.tool = tool_id("wordwarden");
    s.path = file_.path;
    for_each_rule(match.list,
                  [&](std::string_view rule) { s.rules.emplace_back(rule); });
    s.line = where.line;
    s.end_line = where.line;
    s.column = util::saturating_add(
        where.column,
        util::count_code_points(where.text.substr(0, match.offset)));
    s.raw = util::trim_end(where.text.substr(match.offset));
    // Only a justification begun on the directive's own line runs on.
    s.reason = normalize_reason(match.rest);
    if (s.reason && comment.kind == CommentKind::block) {
      continue_in_block(s, following);
    } else if (s.reason && comment.own_line) {
      continue_in_line_comments(s, index);
    }
    s.raw.resize(util::trim_end(s.raw).size());
    // A trailing comment covers its own line, except from a later line of a
    // block comment, which stands below that code.
    const bool trailing = !comment.own_line && first_line;
    switch (match.kind) {
      case WordwardenKind::ignore:
        s.scope = trailing ? Scope::line : Scope::next_line;
        s.suppressed = trailing
                           ? this_line(s.line)
                           : next_line(std::max(comment.end_line, s.end_line));
        break;
      case WordwardenKind::ignore_file:
        s.scope = Scope::file;
        s.suppressed = whole_file();
        break;
      case WordwardenKind::ignore_block:
        s.scope = Scope::block;
        s.suppressed = open_region(s.line);
        break;
      case WordwardenKind::ignore_end:  // closes regions, never gets here
        return;
    }
    found_.push_back(std::move(s));
    if (match.kind == WordwardenKind::ignore_block) open_regions();
  }

  // Own-line line comments right below the directive's, in its column.
  void continue_in_line_comments(Suppression& s, std::size_t index) {
    const std::vector<Comment>& all = file_.extraction.comments;
    const Comment& directive = all[index];
    std::uint32_t previous = directive.line;
    for (std::size_t i = index + 1; i < all.size(); ++i) {
      const Comment& next = all[i];
      if (next.kind != CommentKind::line || !next.own_line ||
          previous == util::k_u32_max || next.line != previous + 1 ||
          next.column != directive.column) {
        return;
      }
      if (util::trim(next.text).empty() || find_directive(next.raw) ||
          is_other_tool_directive(next.text)) {
        return;
      }
      append_continuation(s, next.text, source_lines_.at(next.line), next.line);
      previous = next.line;
    }
  }

  // Opens a region for each rule of the last suppression found that has
  // none open; an open rule stays with its earlier region.
  void open_regions() {
    const std::size_t index = found_.size() - 1;
    for (std::size_t rule = 0; rule < found_[index].rules.size(); ++rule) {
      const std::string& name = found_[index].rules[rule];
      const bool open = std::any_of(
          open_.begin(), open_.end(),
          [&](const OpenRegion& region) { return rule_of(region) == name; });
      if (!open) open_.push_back({index, rule});
    }
  }

  void close_regions(std::string_view list, std::uint32_t line) {
    std::vector<OpenRegion> still_open;
    for (const OpenRegion& region : open_) {
      bool named = false;
      for_each_rule(list, [&](std::string_view rule) {
        named = named || rule == rule_of(region);
      });
      if (!named) {
        still_open.push_back(region);
        continue;
      }
      std::optional<std::uint32_t>& end =
          found_[region.suppression].suppressed.end_line;
      end = std::max(end.value_or(0), line);
    }
    open_ = std::move(still_open);
  }

  const std::string& rule_of(const OpenRegion& region) const {
    return found_[region.suppression].rules[region.rule];
  }

  const SourceFile& file_;
  SourceLines source_lines_;
  std::vector<Suppression> found_;
  std::vector<OpenRegion> open_;  // in the order opened
};

}  // namespace

std::optional<WordwardenDirective> parse_wordwarden(std::string_view text) {
  const std::optional<Match> match = find_directive(text);
  if (!match) return std::nullopt;
  WordwardenDirective directive;
  directive.kind = match->kind;
  for_each_rule(match->list, [&](std::string_view rule) {
    directive.rules.emplace_back(rule);
  });
  directive.rest = match->rest;
  directive.raw = util::trim_end(text.substr(match->offset));
  directive.offset = match->offset;
  return directive;
}

ScanResult WordwardenScanner::scan(const SourceFile& file) const {
  FileScan state(file);
  for (std::size_t i = 0; i < file.extraction.comments.size(); ++i) {
    state.scan_comment(i);
  }
  return std::move(state).finish();
}

}  // namespace hushtally::tools
