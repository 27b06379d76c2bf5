#include "tools/raw_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {

bool marker_at(std::string_view text, std::size_t at, std::string_view marker,
               MarkerCase marker_case) {
  if (at > text.size() || text.size() - at < marker.size()) return false;
  const std::string_view here = text.substr(at, marker.size());
  return marker_case == MarkerCase::exact
             ? here == marker
             : util::starts_with_ascii_ci(here, marker);
}

std::size_t find_marker(std::string_view text, std::string_view marker,
                        MarkerCase marker_case, std::size_t from) {
  if (marker_case == MarkerCase::exact || marker.empty()) {
    return text.find(marker, from);
  }
  // Each case of the first letter found with the library's search.
  const char first = util::ascii_lower(marker.front());
  const char upper = first >= 'a' && first <= 'z'
                         ? static_cast<char>(first - 'a' + 'A')
                         : first;
  std::size_t lower_at = text.find(first, from);
  std::size_t upper_at = text.find(upper, from);
  for (;;) {
    const std::size_t at = std::min(lower_at, upper_at);
    if (at == std::string_view::npos) return at;
    if (marker_at(text, at, marker, marker_case)) return at;
    if (at == lower_at) lower_at = text.find(first, at + 1);
    if (at == upper_at) upper_at = text.find(upper, at + 1);
  }
}

namespace {

// Whether the file's text holds a word of any tool that reads raw text:
// one search for all of them, which most texts pass with none.
bool holds_raw_words(const SourceFile& file) {
  static const comments::KeywordSearch all = [] {
    std::vector<std::string_view> words;
    for (const ToolInfo& row : k_tools) {
      if (row.raw_text) {
        words.insert(words.end(), row.text_words.begin(), row.text_words.end());
      }
    }
    return comments::KeywordSearch(words);
  }();
  if (!file.holds_raw_words) file.holds_raw_words = all.found_in(file.text);
  return *file.holds_raw_words;
}

}  // namespace

MarkedLines::MarkedLines(const SourceFile& file,
                         const comments::KeywordSearch& search,
                         std::span<const std::string_view> words)
    : text_(file.text), words_(words) {
  // The pipeline's search already found none of the words, or the search
  // of every raw-text tool's words none of those: nothing to do.
  done_ = file.extraction.passed_over || !holds_raw_words(file) ||
          !search.found_in(text_);
}

bool MarkedLines::next(RawLine& line) {
  if (done_) return false;
  std::size_t found = std::string_view::npos;
  for (const std::string_view word : words_) {
    found =
        std::min(found, find_marker(text_, word, MarkerCase::ignored, pos_));
  }
  if (found == std::string_view::npos) {
    done_ = true;
    return false;
  }
  line_ = util::saturating_add(
      line_, util::saturate_u32(static_cast<std::size_t>(std::count(
                 text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                 text_.begin() + static_cast<std::ptrdiff_t>(found), '\n'))));
  const std::size_t before = text_.rfind('\n', found);
  const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t feed = text_.find('\n', found);
  const std::size_t end = feed == std::string_view::npos ? text_.size() : feed;
  line.text = text_.substr(start, end - start);
  if (line.text.ends_with('\r')) line.text.remove_suffix(1);
  line.number = line_;
  line.offset = start;
  counted_ = found;
  pos_ = end;
  return true;
}

MarkedLines marked_lines(const SourceFile& file, model::Tool tool) {
  // One search per row that has raw-text words, built on first use.
  static const std::vector<std::optional<comments::KeywordSearch>> searches =
      [] {
        std::vector<std::optional<comments::KeywordSearch>> all;
        for (const ToolInfo& row : k_tools) {
          if (row.text_words.empty()) {
            all.emplace_back();
          } else {
            all.emplace_back(row.text_words);
          }
        }
        return all;
      }();
  return MarkedLines(file, *searches[tool.row()], info_of(tool).text_words);
}

RawLine raw_line(std::string_view text, std::uint32_t number) {
  std::size_t start = 0;
  for (std::uint32_t n = 1; n < number; ++n) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) return {{}, number, text.size()};
    start = feed + 1;
  }
  const std::size_t feed = text.find('\n', start);
  RawLine line{
      text.substr(start, feed == std::string_view::npos ? std::string_view::npos
                                                        : feed - start),
      number, start};
  if (line.text.ends_with('\r')) line.text.remove_suffix(1);
  return line;
}

model::Suppression raw_suppression(model::Tool tool, const SourceFile& file,
                                   const RawLine& line, std::size_t at,
                                   std::size_t length) {
  model::Suppression s;
  s.tool = tool;
  s.path = file.path;
  s.line = line.number;
  s.end_line = line.number;
  s.column =
      util::saturating_add(1, util::count_code_points(line.text.substr(0, at)));
  s.raw = util::trim_end(line.text.substr(at, length));
  return s;
}

std::string_view strip_comment_closer(std::string_view text) {
  text = util::trim_end(text);
  for (const std::string_view closer : {"*/", "-->"}) {
    if (text.ends_with(closer)) {
      text.remove_suffix(closer.size());
      break;
    }
  }
  return util::trim_end(text);
}

}  // namespace hushtally::tools
