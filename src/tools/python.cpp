#include "tools/python.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// The rest after `keyword`, when `text` begins with `prefix` and, after
// optional whitespace, `keyword` at a word boundary.
std::optional<std::string_view> prefixed_keyword(std::string_view text,
                                                 std::string_view prefix,
                                                 std::string_view keyword) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return strip_keyword(util::trim_start(text.substr(prefix.size())), keyword);
}

// The reason of "# justification" at the start of `text` (after optional
// whitespace); absent when anything else comes first.
std::optional<std::string> hash_reason(std::string_view text) {
  const std::string_view rest = util::trim_start(text);
  if (!rest.starts_with('#')) return std::nullopt;
  return normalize_reason(rest.substr(1));
}

// A suppression whose raw and column are its segment's.
model::Suppression from_segment(model::Tool tool, const SourceFile& file,
                                const comments::Comment& comment,
                                const CommentSegment& segment,
                                model::Scope scope, RulesAndReason found) {
  model::Suppression s = suppression_from(tool, file, comment);
  s.column = segment.column;
  s.raw = std::string(segment.text);
  s.scope = scope;
  s.rules = std::move(found.rules);
  s.reason = std::move(found.reason);
  if (scope == model::Scope::file) {
    s.suppressed = whole_file();
  } else if (scope == model::Scope::next_line) {
    s.suppressed = next_line(comment.line);
  } else {
    s.suppressed = this_line(comment.line);
  }
  return s;
}

// The segment of the first '#' of `comment`, when the text after that '#'
// begins with `prefix` (after optional whitespace). Checking the prefix on
// the whole rest first keeps ordinary comments free of segment work.
std::optional<CommentSegment> first_segment_if(const comments::Comment& comment,
                                               std::string_view prefix) {
  const std::size_t hash = comment.raw.find('#');
  if (hash == k_none) return std::nullopt;
  if (!util::trim_start(comment.raw.substr(hash + 1)).starts_with(prefix)) {
    return std::nullopt;
  }
  return SegmentReader(comment).next();
}

// The first segment that reads "<prefix> ignore", with what follows the
// keyword.
std::optional<std::pair<CommentSegment, std::string_view>> find_ignore(
    const comments::Comment& comment, std::string_view prefix) {
  if (comment.raw.find(prefix) == k_none) return std::nullopt;
  SegmentReader reader(comment);
  while (const std::optional<CommentSegment> segment = reader.next()) {
    const auto rest =
        prefixed_keyword(util::trim_start(segment->body), prefix, "ignore");
    if (rest) return std::pair{*segment, *rest};
  }
  return std::nullopt;
}

// What a mypy directive says, given the trimmed body of a comment's first
// segment; the mypy: forms count only on a line of their own.
std::optional<std::pair<model::Scope, RulesAndReason>> read_mypy(
    std::string_view t, bool own_line) {
  if (const auto rest = prefixed_keyword(t, "type:", "ignore")) {
    return std::pair{model::Scope::line, bracket_rules_and_reason(*rest)};
  }
  if (!own_line) return std::nullopt;
  if (const auto rest = prefixed_keyword(t, "mypy:", "ignore-errors")) {
    return std::pair{model::Scope::file,
                     RulesAndReason{{}, hash_reason(*rest)}};
  }
  const auto rest = prefixed_keyword(t, "mypy:", "disable-error-code");
  if (!rest) return std::nullopt;
  const std::string_view after = util::trim_start(*rest);
  if (!after.starts_with('=')) {
    return std::pair{model::Scope::file,
                     RulesAndReason{{}, hash_reason(after)}};
  }
  const std::string_view value = after.substr(1);
  const std::size_t hash = value.find('#');
  RulesAndReason found;
  found.rules = split_rules(value.substr(0, hash));
  if (hash != k_none) found.reason = normalize_reason(value.substr(hash + 1));
  return std::pair{model::Scope::file, std::move(found)};
}

std::optional<model::Suppression> mypy_in(const SourceFile& file,
                                          const comments::Comment& comment) {
  std::optional<CommentSegment> segment = first_segment_if(comment, "type:");
  if (!segment && comment.own_line) {
    segment = first_segment_if(comment, "mypy:");
  }
  if (!segment) return std::nullopt;
  auto found = read_mypy(util::trim_start(segment->body), comment.own_line);
  if (!found) return std::nullopt;
  return from_segment(tool_id("mypy"), file, comment, *segment, found->first,
                      std::move(found->second));
}

bool is_setting_value(std::string_view value) {
  static constexpr std::array<std::string_view, 6> k_values = {
      "true", "false", "none", "error", "warning", "information"};
  return std::find(k_values.begin(), k_values.end(), value) != k_values.end();
}

// The rules a "pyright: ..." settings comment turns off, or nothing when any
// piece is not a valid setting or no rule is turned off. `settings` is the
// text after the prefix, trimmed.
std::optional<std::vector<std::string>> pyright_settings(
    std::string_view settings) {
  std::vector<std::string> rules;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = settings.find(',', start);
    const std::string_view piece =
        util::trim(settings.substr(start, comma - start));
    const std::size_t equals = piece.find('=');
    if (equals == k_none) {
      if (piece != "basic" && piece != "strict" && piece != "standard") {
        return std::nullopt;
      }
    } else {
      const std::string_view key = util::trim(piece.substr(0, equals));
      const std::string_view value = util::trim(piece.substr(equals + 1));
      if (key.empty() || !is_setting_value(value)) return std::nullopt;
      if (value == "false" || value == "none") rules.emplace_back(key);
    }
    if (comma == k_none) break;
    start = comma + 1;
  }
  if (rules.empty()) return std::nullopt;
  return rules;
}

std::optional<model::Suppression> pyright_settings_in(
    const SourceFile& file, const comments::Comment& comment) {
  if (!comment.raw.starts_with('#')) return std::nullopt;
  const std::string_view t = util::trim_start(comment.raw.substr(1));
  if (!t.starts_with("pyright:")) return std::nullopt;
  auto rules = pyright_settings(util::trim(t.substr(8)));
  if (!rules) return std::nullopt;
  model::Suppression s = suppression_from(tool_id("pyright"), file, comment);
  s.raw = std::string(util::trim_end(comment.raw));
  s.scope = model::Scope::file;
  s.rules = std::move(*rules);
  s.suppressed = whole_file();
  return s;
}

}  // namespace

SegmentReader::SegmentReader(const comments::Comment& comment)
    : raw_(comment.raw), column_(comment.column), hash_(raw_.find('#')) {}

std::optional<CommentSegment> SegmentReader::next() {
  if (hash_ == k_none) return std::nullopt;
  const std::size_t start = hash_;
  chars_ = util::saturating_add(
      chars_, util::count_code_points(raw_.substr(counted_, start - counted_)));
  counted_ = start;
  // Each '#' is tested once: the search resumes after the directive it last
  // found, and only once the segments have reached it.
  if (directive_ <= start) {
    directive_ = raw_.size();
    for (std::size_t p = raw_.find('#', start + 1); p != k_none;
         p = raw_.find('#', p + 1)) {
      if (starts_directive(raw_.substr(p + 1))) {
        directive_ = p;
        break;
      }
    }
  }
  CommentSegment segment;
  segment.text = util::trim_end(raw_.substr(start, directive_ - start));
  segment.body = segment.text.substr(1);
  segment.column = util::saturating_add(column_, chars_);
  hash_ = raw_.find('#', start + 1);
  return segment;
}

std::vector<CommentSegment> split_segments(const comments::Comment& comment) {
  std::vector<CommentSegment> segments;
  SegmentReader reader(comment);
  while (std::optional<CommentSegment> segment = reader.next()) {
    segments.push_back(*segment);
  }
  return segments;
}

bool starts_directive(std::string_view body) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.starts_directive != nullptr &&
        tool.languages.contains(model::Language::python) &&
        tool.starts_directive(body)) {
      return true;
    }
  }
  return false;
}

std::size_t directive_hash(std::string_view text) {
  for (std::size_t at = text.find('#'); at != k_none;
       at = text.find('#', at + 1)) {
    if (starts_directive(text.substr(at + 1))) return at;
  }
  return text.size();
}

std::optional<NoqaMatch> match_noqa(std::string_view text) {
  NoqaMatch match;
  std::string_view t = util::trim_start(text);
  // Ruff honours flake8's file-wide form as its own.
  static constexpr std::array<std::string_view, 2> k_file_prefixes = {
      "ruff:", "flake8:"};
  for (const std::string_view prefix : k_file_prefixes) {
    if (util::starts_with_ascii_ci(t, prefix)) {
      match.file_level = true;
      t = util::trim_start(t.substr(prefix.size()));
      break;
    }
  }
  if (!util::starts_with_ascii_ci(t, "noqa")) return std::nullopt;
  match.rest = t.substr(4);
  if (!match.rest.empty()) {
    std::size_t pos = 0;
    const char32_t next = util::decode_at(match.rest, pos);
    if (next == U'_' || util::is_alphanumeric(next)) return std::nullopt;
  }
  return match;
}

bool is_ruff_directive(std::string_view text) {
  return match_noqa(text).has_value();
}

bool is_pyright_directive(std::string_view text) {
  return prefixed_keyword(util::trim_start(text), "pyright:", "ignore")
      .has_value();
}

bool is_ty_directive(std::string_view text) {
  return prefixed_keyword(util::trim_start(text), "ty:", "ignore").has_value();
}

bool is_mypy_directive(std::string_view text) {
  const std::string_view t = util::trim_start(text);
  if (t.size() < 5) return false;
  return prefixed_keyword(t, "type:", "ignore").has_value() ||
         prefixed_keyword(t, "mypy:", "ignore-errors").has_value() ||
         prefixed_keyword(t, "mypy:", "disable-error-code").has_value();
}

std::vector<std::string> split_rules(std::string_view text) {
  std::vector<std::string> rules;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(", \t", start);
    std::string_view piece = text.substr(start, end - start);
    const std::size_t first = piece.find_first_not_of("'\"");
    if (first != k_none) {
      piece = piece.substr(first, piece.find_last_not_of("'\"") + 1 - first);
      rules.emplace_back(piece);
    }
    if (end == k_none) break;
    start = end + 1;
  }
  return rules;
}

RulesAndReason bracket_rules_and_reason(std::string_view text) {
  RulesAndReason found;
  std::string_view rest = text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == k_none) return found;
    found.rules = split_rules(text.substr(1, close - 1));
    rest = text.substr(close + 1);
  }
  found.reason = hash_reason(rest);
  return found;
}

ScanResult MypyScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (auto s = mypy_in(file, comment)) found.push_back(std::move(*s));
  }
  return {std::move(found), {}};
}

ScanResult PyrightScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (const auto match = find_ignore(comment, "pyright:")) {
      found.push_back(from_segment(tool_id("pyright"), file, comment,
                                   match->first, model::Scope::line,
                                   bracket_rules_and_reason(match->second)));
    } else if (auto settings = pyright_settings_in(file, comment)) {
      found.push_back(std::move(*settings));
    }
  }
  return {std::move(found), {}};
}

ScanResult TyScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<std::uint32_t> first_code;  // computed when first needed
  for (const comments::Comment& comment : file.extraction.comments) {
    const auto match = find_ignore(comment, "ty:");
    if (!match) continue;
    // Above all code (only blank lines and own-line comments before it) an
    // own-line comment covers the file; further down, the line below it.
    model::Scope scope = model::Scope::line;
    if (comment.own_line) {
      if (!first_code) {
        first_code =
            tools::first_code_line(file.text).value_or(util::k_u32_max);
      }
      scope = *first_code > comment.line ? model::Scope::file
                                         : model::Scope::next_line;
    }
    found.push_back(from_segment(tool_id("ty"), file, comment, match->first,
                                 scope,
                                 bracket_rules_and_reason(match->second)));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
