#include "scan/filter.h"

#include <algorithm>

namespace hushtally::scan {

bool is_of_kind(const model::Suppression& suppression, Kind kind) {
  switch (kind) {
    case Kind::unjustified:
      return !suppression.reason || suppression.reason->empty();
    case Kind::blanket:
      return suppression.rules.empty();
  }
  return false;
}

void keep_kinds(model::Report& report, std::span<const Kind> kinds) {
  if (kinds.empty()) return;
  std::erase_if(report.ignores, [kinds](const model::Suppression& suppression) {
    return std::none_of(kinds.begin(), kinds.end(), [&](Kind kind) {
      return is_of_kind(suppression, kind);
    });
  });
}

}  // namespace hushtally::scan
