#include "tools/semgrep.h"

#include <string>
#include <vector>

#include "tools/raw_text.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// Python's `\s` in the ASCII range: what ends an id and may follow `:`.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

// The ids and the reason in what follows `nosemgrep:` (its `[:=]` and one
// space passed).
void read_ids(std::string_view text, model::Suppression& s) {
  text = strip_comment_closer(text);
  std::string reason;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string_view piece = util::trim(text.substr(0, comma));
    std::size_t word = 0;
    while (word < piece.size() && !is_space(piece[word])) ++word;
    std::string id;
    for (const char c : piece.substr(0, word)) {
      if (c != '"') id += c;
    }
    if (!id.empty()) s.rules.push_back(std::move(id));
    if (word < piece.size()) {
      if (!reason.empty()) reason += ' ';
      reason += piece.substr(word);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  s.reason = normalize_reason(reason);
}

}  // namespace

ScanResult SemgrepScanner::scan(const SourceFile& file) const {
  ScanResult result;
  MarkedLines lines = marked_lines(file, tool_id("semgrep"));
  RawLine line;
  while (lines.next(line)) {
    const std::size_t space =
        find_marker(line.text, " nosem", MarkerCase::ignored);
    if (space == std::string_view::npos) continue;
    const std::size_t at = space + 1;
    std::size_t p = at + 5;
    if (marker_at(line.text, p, "grep", MarkerCase::ignored)) p += 4;
    model::Suppression s = raw_suppression(tool_id("semgrep"), file, line, at,
                                           std::string_view::npos);
    if (p < line.text.size() && (line.text[p] == ':' || line.text[p] == '=')) {
      std::size_t ids = p + 1;
      if (ids < line.text.size() && is_space(line.text[ids])) ++ids;
      // An id must start right there: `nosemgrep:  x` names none.
      if (ids < line.text.size() && !is_space(line.text[ids]) &&
          line.text[ids] != ',') {
        read_ids(line.text.substr(ids), s);
      }
    } else if (p < line.text.size() && is_space(line.text[p])) {
      // Semgrep reads nothing after a bare marker; a reviewer reads why.
      s.reason = normalize_reason(strip_comment_closer(line.text.substr(p)));
    }
    bool alone = true;
    for (const char c : line.text.substr(0, space)) {
      alone = alone && !is_ascii_alphanumeric(c);
    }
    s.scope = alone ? model::Scope::next_line : model::Scope::line;
    s.suppressed = {line.number,
                    alone ? util::saturating_add(line.number, 1) : line.number};
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace hushtally::tools
