// The records every part of the program exchanges: one suppression found in
// a source file, one path that could not be scanned, and the report of a
// run. What a tool is called and how reports are ordered live with the tool
// table and the scan; these are the plain records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::model {

// The supported tools, in the order their scanners run on a file; the tool
// table (tools/registry.h) gives each its name, help and languages.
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
inline constexpr std::size_t k_tool_count =
    static_cast<std::size_t>(Tool::wordwarden) + 1;

// What reach a directive has, as its syntax states it.
enum class Scope : std::uint8_t { line, next_line, file, block };

// How a --diff run judged a suppression.
enum class Change : std::uint8_t { added, justification_edited };

// The report names: "next-line", "justification-edited", ...
std::string_view name_of(Scope scope);
std::string_view name_of(Change change);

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
  // How many earlier suppressions of the scan share its identity (the
  // fingerprint's key): 0 for the first. Set only for the formats that
  // fingerprint.
  std::uint32_t occurrence = 0;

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
  // Files read and handed to the scanners; not part of any listing, only
  // of the --stats totals.
  std::uint64_t files_scanned = 0;
};

}  // namespace hushtally::model
