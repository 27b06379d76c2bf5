#include "tools/scanner.h"

#include "util/text.h"

namespace hushtally::tools {

std::optional<std::string> normalize_reason(std::string_view text) {
  // A reason a reviewer cannot see (zero-width spaces, a Braille blank) is
  // none: `--only unjustified` must not pass a directive that looks bare.
  if (!util::has_visible_character(text)) return std::nullopt;
  return util::collapse_whitespace(text);
}

std::optional<std::string_view> strip_keyword(std::string_view text,
                                              std::string_view keyword) {
  if (text.substr(0, keyword.size()) != keyword) return std::nullopt;
  const std::string_view rest = text.substr(keyword.size());
  if (rest.empty()) return rest;
  // These two are tested apart because they are not alphanumeric: "ignore-block" must not match
  // the keyword "ignore".
  if (rest[0] == '-' || rest[0] == '_') return std::nullopt;
  std::size_t pos = 0;
  if (util::is_alphanumeric(util::decode_at(rest, pos))) return std::nullopt;
  return rest;
}

namespace {

// A comment's or an attribute's place and raw text.
template <typename Record>
model::Suppression placed_at(model::Tool tool, const SourceFile& file,
                             const Record& record) {
  model::Suppression s;
  s.tool = tool;
  s.path = file.path;
  s.line = record.line;
  s.end_line = record.end_line;
  s.column = record.column;
  s.raw = std::string(record.raw);
  return s;
}

}  // namespace

model::Suppression suppression_from(model::Tool tool, const SourceFile& file,
                                    const comments::Comment& comment) {
  return placed_at(tool, file, comment);
}

model::Suppression suppression_from(model::Tool tool, const SourceFile& file,
                                    const comments::Attribute& attribute) {
  return placed_at(tool, file, attribute);
}

std::optional<std::uint32_t> first_code_line(std::string_view text) {
  std::uint32_t number = 1;
  std::size_t start = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', start);
    const std::string_view line = util::trim_start(text.substr(
        start, feed == std::string_view::npos ? feed : feed - start));
    // Tested before the end-of-text check, so a last line without a line feed still counts:
    // "#!/bin/sh\n\nls" gives 3.
    if (!line.empty() && line.front() != '#') return number;
    if (feed == std::string_view::npos) return std::nullopt;
    start = feed + 1;
    number = util::saturating_add(number, 1);
  }
}

model::SuppressedRange this_line(std::uint32_t line) {
  return {line, line};
}

model::SuppressedRange next_line(std::uint32_t end_line) {
  const std::uint32_t next = util::saturating_add(end_line, 1);
  return {next, next};
}

model::SuppressedRange whole_file() {
  return {1, std::nullopt};
}

model::SuppressedRange open_region(std::uint32_t line) {
  return {line, std::nullopt};
}

}  // namespace hushtally::tools
