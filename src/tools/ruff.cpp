#include "tools/ruff.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "tools/python.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` contains "noqa" in any ASCII case: every directive does, so
// this cheap test keeps ordinary comments away from the segment work.
bool mentions_noqa(std::string_view text) {
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    if ((text[i] | 0x20) == 'n' &&
        util::starts_with_ascii_ci(text.substr(i + 1), "oqa")) {
      return true;
    }
  }
  return false;
}

// One or more ASCII letters followed by one or more ASCII digits.
bool is_code(std::string_view run) {
  std::size_t letters = 0;
  while (letters < run.size() && is_ascii_letter(run[letters])) ++letters;
  if (letters == 0 || letters == run.size()) return false;
  for (std::size_t i = letters; i < run.size(); ++i) {
    if (!is_ascii_digit(run[i])) return false;
  }
  return true;
}

// Reads the codes after "noqa:" into `rules`, stopping at the first run that
// is not a code, and returns the text after the last code read.
std::string_view read_codes(std::string_view text,
                            std::vector<std::string>& rules) {
  std::string_view after_last = text;
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size()) {
      if (text[pos] == ',') {
        ++pos;
        continue;
      }
      const std::size_t ws = util::leading_whitespace(text.substr(pos));
      if (ws == 0) break;
      pos += ws;
    }
    std::size_t end = pos;
    while (end < text.size() &&
           (is_ascii_letter(text[end]) || is_ascii_digit(text[end]))) {
      ++end;
    }
    const std::string_view run = text.substr(pos, end - pos);
    if (!is_code(run)) return after_last;
    rules.emplace_back(run);
    after_last = text.substr(end);
    pos = end;
  }
}

model::Suppression ruff_suppression(const SourceFile& file,
                                    const comments::Comment& comment,
                                    const CommentSegment& segment,
                                    const NoqaMatch& match) {
  model::Suppression s = suppression_from(tool_id("ruff"), file, comment);
  s.column = segment.column;
  s.raw = std::string(segment.text);
  s.scope = match.file_level ? model::Scope::file : model::Scope::line;
  s.suppressed = match.file_level ? whole_file() : this_line(comment.line);
  std::string_view justification = match.rest;
  const std::string_view after_noqa = util::trim_start(match.rest);
  if (after_noqa.starts_with(':')) {
    justification = read_codes(after_noqa.substr(1), s.rules);
  }
  justification = util::trim_start(justification);
  if (justification.starts_with('#')) {
    s.reason = normalize_reason(justification.substr(1));
  }
  return s;
}

}  // namespace

ScanResult RuffScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (!mentions_noqa(comment.raw)) continue;
    SegmentReader reader(comment);
    while (const std::optional<CommentSegment> segment = reader.next()) {
      const std::optional<NoqaMatch> match = match_noqa(segment->body);
      // Ruff reads the file-wide forms only in a comment on a line of its
      // own (and flake8 only at the line's start); after code they are no
      // directive, not even for the line.
      if (match && (!match->file_level || comment.own_line)) {
        found.push_back(ruff_suppression(file, comment, *segment, *match));
        break;
      }
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
