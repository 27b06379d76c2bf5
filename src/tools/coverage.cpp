#include "tools/coverage.h"

#include <algorithm>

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
  const comments::Statement statement = blocks.statement(*at);
  const model::SuppressedRange own{statement.first, statement.last};
  if (kind == CoverageKind::no_branch) return {model::Scope::line, own};
  // An excluded decorator line excludes the decorated definition whole.
  if (statement.clause == comments::Clause::decorator &&
      statement.first == line) {
    for (std::size_t k = *at + 1; blocks.has(k); ++k) {
      const comments::Statement next = blocks.statement(k);
      if (next.indent != statement.indent) break;
      if (next.clause == comments::Clause::decorator) continue;
      if (!next.opens_body) break;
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
  std::vector<model::Suppression> found;
  // coverage.py reads a lone CR as a line break too, as Python does; a
  // pragma's '#' starts no comment only in a string.
  HashLines lines(file);
  while (const std::optional<HashLine> hashed = lines.next()) {
    // Every '#' a pragma can follow is in the tail.
    if (!match_coverage(hashed->tail, CoverageKind::no_cover) &&
        !match_coverage(hashed->tail, CoverageKind::no_branch)) {
      continue;
    }
    const HashLines::Whole whole = lines.whole(hashed->tail);
    const std::string_view line = whole.text;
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
      const std::size_t at = whole.start + match->start;
      const Reach reach =
          excluded_reach(file.python_blocks(), hashed->number, at, kind);
      model::Suppression s;
      s.tool = tool_id("coverage");
      s.path = file.path;
      s.line = hashed->number;
      s.end_line = hashed->number;
      // Columns count from the line feed, as the lexer's do.
      s.column = util::saturating_add(
          1, util::count_code_points(
                 file.text.substr(whole.feed_start, at - whole.feed_start)));
      s.scope = reach.scope;
      s.suppressed = reach.range;
      if (kind == CoverageKind::no_branch) s.rules = {"branch"};
      std::size_t end = match->end;
      // In the comment on the line, which runs to the line's end.
      if (hashed->comment != nullptr &&
          hashed->comment->raw.data() <= file.text.data() + at) {
        const std::string_view rest = line.substr(end);
        s.reason = reason_after(rest);
        if (s.reason) end += directive_hash(rest);
      }
      s.raw = std::string(
          util::trim_end(line.substr(match->start, end - match->start)));
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
