#include "tools/scanner.h"

#include <algorithm>
#include <array>

#include "tools/biome.h"
#include "tools/eslint.h"
#include "tools/python.h"
#include "tools/ruff.h"
#include "tools/rust.h"
#include "tools/shellcheck.h"
#include "tools/typescript.h"
#include "tools/wordwarden.h"
#include "util/text.h"

namespace hushtally::tools {

std::vector<const ToolScanner*> build_scanners(
    const std::vector<scan::Tool>& filter) {
  static const EslintScanner eslint;
  static const BiomeScanner biome;
  static const RuffScanner ruff;
  static const TypescriptScanner typescript;
  static const MypyScanner mypy;
  static const PyrightScanner pyright;
  static const TyScanner ty;
  static const RustScanner rust;
  static const ShellcheckScanner shellcheck;
  static const WordwardenScanner wordwarden;
  static const std::array<const ToolScanner*, scan::k_tool_count> all = {
      &eslint,  &biome, &ruff, &typescript, &mypy,
      &pyright, &ty,    &rust, &shellcheck, &wordwarden,
  };
  std::vector<const ToolScanner*> scanners;
  scanners.reserve(all.size());
  for (const ToolScanner* scanner : all) {
    if (filter.empty() || std::find(filter.begin(), filter.end(),
                                    scanner->id()) != filter.end()) {
      scanners.push_back(scanner);
    }
  }
  return scanners;
}

std::optional<std::string> normalize_reason(std::string_view text) {
  std::string reason;
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos += util::leading_whitespace(text.substr(pos));
    if (pos >= text.size()) break;
    // Find the end of this word: the next whitespace code point.
    std::size_t end = pos;
    while (end < text.size()) {
      std::size_t next = end;
      if (util::is_whitespace(util::decode_at(text, next))) break;
      end = next;
    }
    if (!reason.empty()) reason += ' ';
    reason.append(text.substr(pos, end - pos));
    pos = end;
  }
  if (reason.empty()) return std::nullopt;
  return reason;
}

std::optional<std::string_view> strip_keyword(std::string_view text,
                                              std::string_view keyword) {
  if (text.substr(0, keyword.size()) != keyword) return std::nullopt;
  const std::string_view rest = text.substr(keyword.size());
  if (rest.empty()) return rest;
  if (rest[0] == '-' || rest[0] == '_') return std::nullopt;
  std::size_t pos = 0;
  if (util::is_alphanumeric(util::decode_at(rest, pos))) return std::nullopt;
  return rest;
}

scan::Suppression suppression_from(scan::Tool tool, const SourceFile& file,
                                   const comments::Comment& comment) {
  scan::Suppression s;
  s.tool = tool;
  s.path = file.path;
  s.line = comment.line;
  s.end_line = comment.end_line;
  s.column = comment.column;
  s.raw = std::string(comment.raw);
  return s;
}

scan::SuppressedRange this_line(std::uint32_t line) {
  return {line, line};
}

scan::SuppressedRange next_line(std::uint32_t end_line) {
  const std::uint32_t next = util::saturating_add(end_line, 1);
  return {next, next};
}

scan::SuppressedRange whole_file() {
  return {1, std::nullopt};
}

scan::SuppressedRange open_region(std::uint32_t line) {
  return {line, std::nullopt};
}

}  // namespace hushtally::tools
