#include "scan/filter.h"

#include <algorithm>

#include "scan/expiry.h"
#include "tools/registry.h"

namespace hushtally::scan {
namespace {

bool is_blanket(const model::Suppression& suppression) {
  // One rule that covers the whole tool makes the suppression blanket, whatever other rules are
  // listed beside it.
  return suppression.rules.empty() ||
         std::any_of(suppression.rules.begin(), suppression.rules.end(),
                     [&](const std::string& rule) {
                       return tools::silences_whole_tool(suppression.tool,
                                                         rule);
                     });
}

}  // namespace

bool is_of_kind(const model::Suppression& suppression, Kind kind,
                util::CivilDate today) {
  switch (kind) {
    case Kind::unjustified:
      return !suppression.reason || suppression.reason->empty();
    case Kind::blanket:
      return is_blanket(suppression);
    case Kind::expired:
      return is_expired(suppression, today);
    case Kind::widened:
      return suppression.change == model::Change::widened;
    case Kind::covers_added_lines:
      return suppression.change == model::Change::covers_added_lines;
  }
  return false;
}

void keep_kinds(model::Report& report, std::span<const Kind> kinds,
                util::CivilDate today) {
  if (kinds.empty()) return;
  std::erase_if(report.ignores, [&](const model::Suppression& suppression) {
    if (suppression.change == model::Change::widened) return false;
    return std::none_of(kinds.begin(), kinds.end(), [&](Kind kind) {
      return is_of_kind(suppression, kind, today);
    });
  });
}

}  // namespace hushtally::scan
