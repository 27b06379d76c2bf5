// The records every part of the program exchanges: one suppression found in
// a source file, one path that could not be scanned, and the report of a run,
// with the one order in which reports list them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::scan {

// The supported tools, in the order their scanners run on a file.
enum class Tool : std::uint8_t {
  eslint,
  biome,
  ruff,
  typescript,
  mypy,
  pyright,
  ty,
  rust,
  shellcheck,
  wordwarden,
};
constexpr std::size_t k_tool_count = 10;

// What reach a directive has, as its syntax states it.
enum class Scope : std::uint8_t { line, next_line, file, block };

// How a --diff run judged a suppression.
enum class Change : std::uint8_t { added, justification_edited };

// The report names: "eslint", "next-line", "justification-edited", ...
std::string_view name_of(Tool tool);
std::string_view name_of(Scope scope);
std::string_view name_of(Change change);

// The tool whose report name is exactly `name`, if any.
std::optional<Tool> tool_named(std::string_view name);

// The lines a directive silences, inclusive; no end_line means through the
// end of the file.
struct SuppressedRange {
  std::uint32_t start_line = 1;
  std::optional<std::uint32_t> end_line;

  friend bool operator==(const SuppressedRange&,
                         const SuppressedRange&) = default;
};

struct Suppression {
  Tool tool = Tool::eslint;
  Scope scope = Scope::line;
  std::vector<std::string> rules;  // empty: every rule of the tool
  std::optional<std::string> reason;
  std::string path;  // path text
  std::uint32_t line = 1;
  std::uint32_t end_line = 1;
  std::uint32_t column = 1;  // counted in code points
  std::string raw;
  SuppressedRange suppressed;
  std::optional<Change> change;

  friend bool operator==(const Suppression&, const Suppression&) = default;
};

struct ScanError {
  std::string path;
  std::string message;

  friend bool operator==(const ScanError&, const ScanError&) = default;
};

struct Report {
  std::uint32_t version = 1;
  std::vector<Suppression> ignores;
  std::vector<ScanError> errors;
};

// Path bytes, then line, then column, then tool name.
bool suppression_less(const Suppression& a, const Suppression& b);
// Path bytes, then message bytes.
bool scan_error_less(const ScanError& a, const ScanError& b);
// Sorts both lists stably in those orders; removes nothing.
void sort_report(Report& report);

}  // namespace hushtally::scan
