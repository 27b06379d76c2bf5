#include "tools/coverage.h"

#include <algorithm>

#include "comments/keywords.h"
#include "comments/python_blocks.h"
#include "tools/python.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// Python's \s* at `at`.
std::size_t skip_whitespace(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    std::size_t next = at;
    if (!util::is_whitespace(util::decode_at(text, next))) break;
    at = next;
  }
  return at;
}

// `lower` or its upper-case spelling at `at`: the offset after it.
std::optional<std::size_t> word_at(std::string_view text, std::size_t at,
                                   std::string_view lower,
                                   std::string_view upper) {
  const std::string_view here = text.substr(at, lower.size());
  if (here != lower && here != upper) return std::nullopt;
  return at + lower.size();
}

std::optional<std::size_t> match_after(std::string_view line, std::size_t hash,
                                       CoverageKind kind) {
  const auto pragma =
      word_at(line, skip_whitespace(line, hash + 1), "pragma", "PRAGMA");
  if (!pragma) return std::nullopt;
  std::size_t at = *pragma;
  if (at < line.size() && line[at] == ':') ++at;
  const auto no = word_at(line, skip_whitespace(line, at), "no", "NO");
  if (!no) return std::nullopt;
  at = skip_whitespace(line, *no);
  return kind == CoverageKind::no_cover ? word_at(line, at, "cover", "COVER")
                                        : word_at(line, at, "branch", "BRANCH");
}

// The pragma's words after a match, when it stands in a comment: what a
// writer adds about it, short of another directive.
std::optional<std::string> reason_after(std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && util::ascii_lower(rest[at]) >= 'a' &&
         util::ascii_lower(rest[at]) <= 'z') {
    ++at;
  }
  rest = rest.substr(at);
  rest = rest.substr(0, directive_hash(rest));
  const std::size_t words = rest.find_first_not_of(" \t-:;,#");
  if (words == k_none) return std::nullopt;
  return normalize_reason(rest.substr(words));
}

// The comment of `file` that holds byte `offset`, if a recorded one does.
const comments::Comment* comment_at(const SourceFile& file,
                                    std::size_t offset) {
  for (const comments::Comment& comment : file.extraction.comments) {
    const auto start =
        static_cast<std::size_t>(comment.raw.data() - file.text.data());
    if (offset >= start && offset < start + comment.raw.size()) {
      return &comment;
    }
  }
  return nullptr;
}

// What an excluded line takes out, as coverage.py's parser excludes it.
struct Reach {
  model::Scope scope = model::Scope::line;
  model::SuppressedRange range;
};

// Of the pragma at byte `offset` of the text, on line `line`.
Reach excluded_reach(const comments::PythonBlocks& blocks, std::uint32_t line,
                     std::size_t offset, CoverageKind kind) {
  const auto at = blocks.statement_holding(offset);
  if (!at) return {model::Scope::line, this_line(line)};
  const std::vector<comments::Statement>& all = blocks.statements();
  const comments::Statement& statement = all[*at];
  const model::SuppressedRange own{statement.first, statement.last};
  if (kind == CoverageKind::no_branch) return {model::Scope::line, own};
  // An excluded decorator line excludes the decorated definition whole.
  if (statement.clause == comments::Clause::decorator &&
      statement.first == line) {
    for (std::size_t k = *at + 1; k < all.size(); ++k) {
      if (all[k].indent != statement.indent) break;
      if (all[k].clause == comments::Clause::decorator) continue;
      if (!all[k].opens_body) break;
      return {model::Scope::block, {statement.first, blocks.body_end(k)}};
    }
    return {model::Scope::line, own};
  }
  // A line of a clause header, up to its colon, excludes the clause.
  if (statement.opens_body && statement.colon_line >= line) {
    return {model::Scope::block, {statement.first, blocks.body_end(*at)}};
  }
  return {model::Scope::line, own};
}

}  // namespace

std::optional<CoverageMatch> match_coverage(std::string_view line,
                                            CoverageKind kind) {
  for (std::size_t hash = line.find('#'); hash != k_none;
       hash = line.find('#', hash + 1)) {
    if (const auto end = match_after(line, hash, kind)) {
      return CoverageMatch{hash, *end, kind};
    }
  }
  return std::nullopt;
}

bool is_coverage_directive(std::string_view text) {
  const std::string hashed = "#" + std::string(util::trim_start(text));
  return match_after(hashed, 0, CoverageKind::no_cover).has_value() ||
         match_after(hashed, 0, CoverageKind::no_branch).has_value();
}

ScanResult CoverageScanner::scan(const SourceFile& file) const {
  // Most texts hold no pragma: one vector search rules them out before the
  // two spellings are looked for.
  static const std::string_view k_word[] = {"pragma"};
  static const comments::KeywordSearch k_search(k_word);
  if (!k_search.found_in(file.text)) return {};
  std::vector<model::Suppression> found;
  const std::string_view text = file.text;
  std::uint32_t number = 1;
  std::size_t counted = 0;  // text[0, counted) is counted in `number`
  // The next of each spelling, each searched for again once passed.
  std::size_t lower = text.find("pragma");
  std::size_t upper = text.find("PRAGMA");
  while (lower != k_none || upper != k_none) {
    const std::size_t hit = std::min(lower, upper);
    // coverage.py reads a lone CR as a line break too, as Python does.
    const std::size_t start = text.find_last_of("\r\n", hit) + 1;  // npos + 1
    const std::size_t stop =
        std::min(text.find_first_of("\r\n", hit), text.size());
    number = util::saturating_add(
        number, static_cast<std::uint32_t>(std::count(
                    text.begin() + static_cast<std::ptrdiff_t>(counted),
                    text.begin() + static_cast<std::ptrdiff_t>(start), '\n')));
    counted = start;
    const std::size_t feed_line = text.rfind('\n', hit) + 1;  // its columns'
    const std::string_view line = text.substr(start, stop - start);
    // Both pragmas may stand on one line: in the order they are written.
    std::optional<CoverageMatch> matches[] = {
        match_coverage(line, CoverageKind::no_cover),
        match_coverage(line, CoverageKind::no_branch)};
    if (matches[0] && matches[1] && matches[1]->start < matches[0]->start) {
      std::swap(matches[0], matches[1]);
    }
    for (const std::optional<CoverageMatch>& match : matches) {
      if (!match) continue;
      const CoverageKind kind = match->kind;
      const Reach reach = excluded_reach(file.python_blocks(), number,
                                         start + match->start, kind);
      model::Suppression s;
      s.tool = tool_id("coverage");
      s.path = file.path;
      s.line = number;
      s.end_line = number;
      // Columns count from the line feed, as the lexer's do.
      s.column = util::saturating_add(
          1, util::count_code_points(
                 text.substr(feed_line, start + match->start - feed_line)));
      s.scope = reach.scope;
      s.suppressed = reach.range;
      if (kind == CoverageKind::no_branch) s.rules = {"branch"};
      std::size_t end = match->end;
      if (comment_at(file, start + match->start) != nullptr) {
        const std::string_view rest = line.substr(end);
        s.reason = reason_after(rest);
        if (s.reason) end += directive_hash(rest);
      }
      s.raw = std::string(
          util::trim_end(line.substr(match->start, end - match->start)));
      found.push_back(std::move(s));
    }
    if (lower != k_none && lower < stop) lower = text.find("pragma", stop);
    if (upper != k_none && upper < stop) upper = text.find("PRAGMA", stop);
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
