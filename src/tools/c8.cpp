#include "tools/c8.h"

#include <algorithm>
#include <optional>

#include "comments/keywords.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_npos = std::string_view::npos;

bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

enum class Kind : std::uint8_t { next, start, stop };

struct Hint {
  Kind kind = Kind::next;
  std::size_t at = 0;         // of its `/*` in the line
  std::size_t words_end = 0;  // just after its words
  std::uint32_t count = 0;    // of lines after it, for next
};

// The length of `/* c8 ignore next` (or with v8, node:coverage) at `at`.
std::size_t ignore_next_at(std::string_view line, std::size_t at) {
  for (const std::string_view tool : {"c8", "v8", "node:coverage"}) {
    std::string_view rest = line.substr(at + 3);
    if (!rest.starts_with(tool)) continue;
    rest.remove_prefix(tool.size());
    if (rest.starts_with(" ignore next")) return 3 + tool.size() + 12;
  }
  return 0;
}

std::optional<Hint> ignore_next(std::string_view line) {
  for (std::size_t at = line.find("/* "); at != k_npos;
       at = line.find("/* ", at + 1)) {
    const std::size_t length = ignore_next_at(line, at);
    if (length == 0) continue;
    Hint hint{Kind::next, at, at + length, 0};
    const std::string_view before = line.substr(0, at);
    const bool first = std::none_of(before.begin(), before.end(),
                                    [](char c) { return is_word(c); });
    if (!first) return hint;
    hint.count = 1;
    // `next 3`: one space, then the digits.
    std::size_t digits = hint.words_end;
    if (digits < line.size() && line[digits] == ' ') {
      ++digits;
      const std::size_t from = digits;
      std::uint32_t count = 0;
      while (digits < line.size() && line[digits] >= '0' &&
             line[digits] <= '9') {
        count = util::saturating_add(
            count > 429496728u ? util::k_u32_max : count * 10,
            static_cast<std::uint32_t>(line[digits] - '0'));
        ++digits;
      }
      if (digits > from) {
        hint.count = count;
        hint.words_end = digits;
      }
    }
    return hint;
  }
  return std::nullopt;
}

std::optional<Hint> region(std::string_view line) {
  for (std::size_t at = line.find("/* "); at != k_npos;
       at = line.find("/* ", at + 1)) {
    const std::string_view rest = line.substr(at + 3);
    if (rest.size() >= 2 &&
        (rest[0] == 'c' || rest[0] == 'v' || rest[0] == '|') &&
        rest.substr(1).starts_with("8 ignore ")) {
      const std::string_view mode = rest.substr(10);
      if (mode.starts_with("start")) return Hint{Kind::start, at, at + 18, 0};
      if (mode.starts_with("stop")) return Hint{Kind::stop, at, at + 17, 0};
    }
  }
  for (std::size_t at = line.find("/* node:coverage "); at != k_npos;
       at = line.find("/* node:coverage ", at + 1)) {
    const std::string_view mode = line.substr(at + 17);
    if (mode.starts_with("disable")) return Hint{Kind::start, at, at + 24, 0};
    if (mode.starts_with("enable")) return Hint{Kind::stop, at, at + 23, 0};
  }
  return std::nullopt;
}

std::uint32_t feeds(std::string_view text) {
  return util::saturate_u32(
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

// The free text after the words, up to a `*/`, without the dashes or colon
// that lead it.
std::optional<std::string> reason_of(std::string_view after) {
  const std::size_t close = after.find("*/");
  std::string_view text = util::trim(after.substr(0, close));
  // A count that did not count (`next3`, or after code) is no reason.
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    text.remove_prefix(1);
  }
  text = util::trim_start(text);
  while (!text.empty() && (text.front() == '-' || text.front() == ':')) {
    text = util::trim_start(text.substr(1));
  }
  return normalize_reason(text);
}

}  // namespace

ScanResult C8Scanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::vector<std::size_t> open;  // regions, by their place in `found`
  const std::string_view text = file.code();
  const auto base = static_cast<std::size_t>(text.data() - file.text.data());
  std::uint32_t line =
      util::saturating_add(1, feeds(file.text.substr(0, base)));
  // Every hint holds "8 ignore " or "node:coverage ". The vector search
  // passes a file without either over; a plain find would stop at every
  // '8' and 'n' of it, which minified code is full of.
  static const comments::KeywordSearch k_hints(detail::k_c8_words);
  if (!k_hints.found_in(text)) return {};
  std::size_t counted = 0;  // line feeds counted up to here
  std::size_t from = 0;
  std::size_t c8 = text.find("8 ignore ");
  std::size_t node = text.find("node:coverage ");
  for (;;) {
    if (c8 != k_npos && c8 < from) c8 = text.find("8 ignore ", from);
    if (node != k_npos && node < from) node = text.find("node:coverage ", from);
    const std::size_t hit = std::min(c8, node);
    if (hit == k_npos) break;
    const std::size_t previous = text.rfind('\n', hit);
    const std::size_t begin = previous == k_npos ? 0 : previous + 1;
    const std::size_t feed = text.find('\n', hit);
    const std::size_t end = feed == k_npos ? text.size() : feed;
    line = util::saturating_add(line,
                                feeds(text.substr(counted, begin - counted)));
    counted = begin;
    from = end;
    std::string_view row = text.substr(begin, end - begin);
    if (row.ends_with('\r')) row.remove_suffix(1);
    std::optional<Hint> hint = ignore_next(row);
    if (!hint) hint = region(row);
    if (!hint) continue;
    if (hint->kind == Kind::stop) {
      for (const std::size_t index : open) {
        found[index].suppressed.end_line = line;
      }
      open.clear();
      continue;
    }
    model::Suppression s;
    s.tool = tool_id("c8");
    s.path = file.path;
    s.line = line;
    s.end_line = line;
    s.column = util::saturating_add(
        1, util::count_code_points(row.substr(0, hint->at)));
    const std::size_t close = row.find("*/", hint->words_end);
    s.raw = util::trim_end(
        row.substr(hint->at, close == k_npos ? k_npos : close + 2 - hint->at));
    s.reason = reason_of(row.substr(hint->words_end));
    if (hint->kind == Kind::start) {
      s.scope = model::Scope::block;
      s.suppressed = open_region(line);
      open.push_back(found.size());
    } else {
      s.scope = hint->count == 0 ? model::Scope::line : model::Scope::next_line;
      s.suppressed = {line, util::saturating_add(line, hint->count)};
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
