#include "tools/sonarqube.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;
constexpr std::string_view k_marker = "NOSONAR";

// A line of a comment's raw text, without its line feed and '\r'.
struct RawLine {
  std::string_view text;
  std::uint32_t line = 1;
};

std::vector<RawLine> raw_lines(const comments::Comment& comment) {
  std::vector<RawLine> lines;
  std::string_view rest = comment.raw;
  // A terminated block comment's `*/` is no part of any line's words.
  if (comment.kind == comments::CommentKind::block && rest.size() >= 4 &&
      rest.ends_with("*/")) {
    rest.remove_suffix(2);
  }
  std::uint32_t line = comment.line;
  for (;;) {
    const std::size_t feed = rest.find('\n');
    std::string_view text = rest.substr(0, feed);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({text, line});
    if (feed == k_none) return lines;
    rest.remove_prefix(feed + 1);
    line = util::saturating_add(line, 1);
  }
}

// The words of a later line of a block comment: without the run of `*`
// that decorates its start.
std::string_view decoration_stripped(std::string_view line) {
  line = util::trim_start(line);
  const std::size_t stars = line.find_first_not_of('*');
  if (stars == k_none) return {};
  if (stars > 0 && util::starts_with_whitespace(line.substr(stars))) {
    line.remove_prefix(stars);
  }
  return line;
}

// The justification after a marker: without the separators people put
// between (`NOSONAR: ...`, `NOSONAR - ...`).
std::optional<std::string> reason_of(std::string words) {
  std::string_view text = util::trim_start(words);
  for (;;) {
    if (text.starts_with(':') || text.starts_with('-') ||
        text.starts_with(',')) {
      text.remove_prefix(1);
    } else if (text.starts_with("\u2013") || text.starts_with("\u2014")) {
      text.remove_prefix(3);
    } else {
      break;
    }
  }
  return normalize_reason(text);
}

}  // namespace

bool is_nosonar_directive(std::string_view text) {
  return util::trim_start(text).starts_with(k_marker);
}

ScanResult SonarqubeScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (comment.raw.find(k_marker) == k_none) continue;
    const std::vector<RawLine> lines = raw_lines(comment);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t marker = lines[k].text.find(k_marker);
      if (marker == k_none) continue;
      model::Suppression s =
          suppression_from(tool_id("sonarqube"), file, comment);
      std::string words(lines[k].text.substr(marker + k_marker.size()));
      std::size_t last = k;
      for (std::size_t m = k + 1; m < lines.size(); ++m) {
        if (lines[m].text.find(k_marker) != k_none) break;
        const std::string_view more = decoration_stripped(lines[m].text);
        if (!util::has_visible_character(more)) continue;
        words += ' ';
        words += more;
        last = m;
      }
      s.reason = reason_of(std::move(words));
      // Of a comment of several lines, the lines from the marker's to the
      // last its justification reaches.
      if (lines.size() > 1) {
        const std::string_view first =
            k == 0 ? lines[0].text : util::trim_start(lines[k].text);
        const std::string_view end = lines[last].text;
        s.line = lines[k].line;
        s.end_line = lines[last].line;
        if (k > 0) {
          s.column = util::saturating_add(
              1, util::count_code_points(lines[k].text.substr(
                     0, lines[k].text.size() - first.size())));
        }
        s.raw = util::trim_end(std::string_view(
            first.data(),
            static_cast<std::size_t>(end.data() + end.size() - first.data())));
      }
      s.scope = model::Scope::line;
      s.suppressed = this_line(lines[k].line);
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
