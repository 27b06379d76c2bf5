#include "scan/order.h"

#include <algorithm>

#include "tools/registry.h"

namespace hushtally::scan {

int compare_suppressions(const model::Suppression& a,
                         const model::Suppression& b) {
  // std::string compares bytes as unsigned char, which is the order we want.
  if (const int c = a.path.compare(b.path); c != 0) return c;
  if (a.line != b.line) return a.line < b.line ? -1 : 1;
  if (a.column != b.column) return a.column < b.column ? -1 : 1;
  if (a.tool == b.tool) return 0;
  return tools::name_of(a.tool).compare(tools::name_of(b.tool));
}

bool suppression_less(const model::Suppression& a,
                      const model::Suppression& b) {
  return compare_suppressions(a, b) < 0;
}

bool scan_error_less(const model::ScanError& a, const model::ScanError& b) {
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

void sort_report(model::Report& report) {
  sort_stably(report.ignores, suppression_less);
  sort_stably(report.errors, scan_error_less);
}

}  // namespace hushtally::scan
