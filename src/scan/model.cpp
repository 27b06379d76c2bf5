#include "scan/model.h"

#include <algorithm>
#include <array>

namespace hushtally::scan {
namespace {

constexpr std::array<std::string_view, k_tool_count> k_tool_names = {
    "eslint",  "biome", "ruff", "typescript", "mypy",
    "pyright", "ty",    "rust", "shellcheck", "wordwarden",
};

}  // namespace

std::string_view name_of(Tool tool) {
  return k_tool_names[static_cast<std::size_t>(tool)];
}

std::string_view name_of(Scope scope) {
  switch (scope) {
    case Scope::line:
      return "line";
    case Scope::next_line:
      return "next-line";
    case Scope::file:
      return "file";
    case Scope::block:
      return "block";
  }
  return "line";
}

std::string_view name_of(Change change) {
  switch (change) {
    case Change::added:
      return "added";
    case Change::justification_edited:
      return "justification-edited";
  }
  return "added";
}

std::optional<Tool> tool_named(std::string_view name) {
  for (std::size_t i = 0; i < k_tool_names.size(); ++i) {
    if (k_tool_names[i] == name) return static_cast<Tool>(i);
  }
  return std::nullopt;
}

bool suppression_less(const Suppression& a, const Suppression& b) {
  // std::string compares bytes as unsigned char, which is the order we want.
  if (const int c = a.path.compare(b.path); c != 0) return c < 0;
  if (a.line != b.line) return a.line < b.line;
  if (a.column != b.column) return a.column < b.column;
  return name_of(a.tool) < name_of(b.tool);
}

bool scan_error_less(const ScanError& a, const ScanError& b) {
  if (const int c = a.path.compare(b.path); c != 0) return c < 0;
  return a.message < b.message;
}

namespace {

// Reports often arrive in order already (one file, one tool); checking first
// spares stable_sort's buffer of half the records, which for a file of
// millions of directives is the largest allocation of the run.
template <typename T, typename Less>
void sort_stably(std::vector<T>& items, Less less) {
  if (std::is_sorted(items.begin(), items.end(), less)) return;
  std::stable_sort(items.begin(), items.end(), less);
}

}  // namespace

void sort_report(Report& report) {
  sort_stably(report.ignores, suppression_less);
  sort_stably(report.errors, scan_error_less);
}

}  // namespace hushtally::scan
