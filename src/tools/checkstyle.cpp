#include "tools/checkstyle.h"

#include <charconv>
#include <utility>
#include <vector>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_off = "CHECKSTYLE:OFF";
constexpr std::string_view k_on = "CHECKSTYLE:ON";
constexpr std::string_view k_suppress = "SUPPRESS CHECKSTYLE ";
constexpr std::string_view k_ignore = "CHECKSTYLE IGNORE ";

bool is_word_char(char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// The run of `\w` characters at the start of `text`.
std::string_view word_at(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && is_word_char(text[end])) ++end;
  return text.substr(0, end);
}

std::optional<std::string> reason_after(std::string_view rest) {
  rest = util::trim_start(rest);
  while (!rest.empty() && (rest.front() == '-' || rest.front() == ':')) {
    rest = util::trim_start(rest.substr(1));
  }
  return normalize_reason(rest);
}

// `SUPPRESS CHECKSTYLE Name` at `at`, its prefix matched.
std::optional<CheckstyleTag> suppress_tag(std::string_view line,
                                          std::size_t at) {
  const std::string_view rest = line.substr(at + k_suppress.size());
  const std::string_view rule = word_at(rest);
  if (rule.empty()) return std::nullopt;
  return CheckstyleTag{CheckstyleKind::suppress, std::string(rule), 0,
                       reason_after(rest.substr(rule.size()))};
}

// `CHECKSTYLE IGNORE Name FOR NEXT n LINES` at `at`, its prefix matched;
// without its last words (`CHECKSTYLE IGNORE Name`, as Apache Commons
// configures it), the comment's own line.
std::optional<CheckstyleTag> ignore_tag(std::string_view line, std::size_t at) {
  std::string_view rest = line.substr(at + k_ignore.size());
  const std::string_view rule = word_at(rest);
  if (rule.empty()) return std::nullopt;
  rest.remove_prefix(rule.size());
  constexpr std::string_view k_for = " FOR NEXT ";
  constexpr std::string_view k_lines = " LINES";
  std::uint32_t lines = 0;
  if (rest.starts_with(k_for)) {
    const std::string_view count = rest.substr(k_for.size());
    const auto [end, error] =
        std::from_chars(count.data(), count.data() + count.size(), lines);
    const std::string_view after =
        count.substr(static_cast<std::size_t>(end - count.data()));
    if (error == std::errc() && end != count.data() &&
        after.starts_with(k_lines)) {
      return CheckstyleTag{CheckstyleKind::ignore, std::string(rule), lines,
                           reason_after(after.substr(k_lines.size()))};
    }
  }
  return CheckstyleTag{CheckstyleKind::suppress, std::string(rule), 0,
                       reason_after(rest)};
}

}  // namespace

std::optional<CheckstyleTag> parse_checkstyle(std::string_view line) {
  std::optional<CheckstyleTag> first;
  std::size_t first_at = std::string_view::npos;
  const auto consider = [&](std::size_t at, auto make) {
    if (at == std::string_view::npos || at >= first_at) return;
    if (std::optional<CheckstyleTag> tag = make(at)) {
      first = std::move(tag);
      first_at = at;
    }
  };
  consider(line.find(k_off), [&](std::size_t at) {
    return std::optional<CheckstyleTag>(
        CheckstyleTag{CheckstyleKind::off,
                      {},
                      0,
                      reason_after(line.substr(at + k_off.size()))});
  });
  consider(line.find(k_on), [](std::size_t) {
    return std::optional<CheckstyleTag>(
        CheckstyleTag{CheckstyleKind::on, {}, 0, std::nullopt});
  });
  consider(line.find(k_suppress),
           [&](std::size_t at) { return suppress_tag(line, at); });
  consider(line.find(k_ignore),
           [&](std::size_t at) { return ignore_tag(line, at); });
  return first;
}

bool is_checkstyle_directive(std::string_view text) {
  const std::string_view trimmed = util::trim_start(text);
  const std::optional<CheckstyleTag> tag = parse_checkstyle(trimmed);
  return tag &&
         (trimmed.starts_with("CHECKSTYLE") || trimmed.starts_with(k_suppress));
}

ScanResult CheckstyleScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::vector<std::size_t> open;  // the OFF regions not yet closed
  for (const comments::Comment& comment : file.extraction.comments) {
    std::uint32_t line = comment.line;
    std::string_view rest = comment.text;
    // A comment is one directive: the first tag that opens or silences.
    bool made = false;
    for (bool more = true; more; line = util::saturating_add(line, 1)) {
      const std::size_t feed = rest.find('\n');
      more = feed != std::string_view::npos;
      const std::string_view text = rest.substr(0, feed);
      if (more) rest.remove_prefix(feed + 1);
      std::optional<CheckstyleTag> tag = parse_checkstyle(text);
      if (!tag) continue;
      if (tag->kind == CheckstyleKind::on) {
        for (const std::size_t index : open) {
          found[index].suppressed.end_line = line;
        }
        open.clear();
        continue;
      }
      if (made) continue;
      made = true;
      model::Suppression s =
          suppression_from(tool_id("checkstyle"), file, comment);
      switch (tag->kind) {
        case CheckstyleKind::off:
          s.scope = model::Scope::block;
          s.suppressed = open_region(comment.line);
          open.push_back(found.size());
          break;
        case CheckstyleKind::suppress:
          s.scope = model::Scope::line;
          s.suppressed = this_line(line);
          break;
        case CheckstyleKind::ignore:
          s.scope = model::Scope::next_line;
          s.suppressed = {line, util::saturating_add(line, tag->lines_after)};
          break;
        case CheckstyleKind::on:
          break;
      }
      if (!tag->rule.empty()) s.rules.push_back(std::move(tag->rule));
      s.reason = std::move(tag->reason);
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
