#include "tools/regions.h"

#include <algorithm>

#include "util/text.h"

namespace hushtally::tools {
namespace {

bool same_rule(std::string_view a, std::string_view b, RuleCase rule_case) {
  if (rule_case == RuleCase::exact) return a == b;
  return a.size() == b.size() && util::starts_with_ascii_ci(a, b);
}

bool closes(const std::vector<std::string>& enabled,
            const std::vector<std::string>& region, RuleCase rule_case) {
  if (enabled.empty()) return true;
  if (region.empty()) return false;
  return std::all_of(region.begin(), region.end(), [&](const std::string& r) {
    return std::any_of(enabled.begin(), enabled.end(), [&](const auto& e) {
      return same_rule(r, e, rule_case);
    });
  });
}

}  // namespace

void OpenRegions::close(std::vector<model::Suppression>& found,
                        const std::vector<std::string>& enabled,
                        std::uint32_t line, RuleCase rule_case) {
  std::size_t kept = 0;
  for (const std::size_t index : open_) {
    if (closes(enabled, found[index].rules, rule_case)) {
      found[index].suppressed.end_line = line;
    } else {
      open_[kept++] = index;
    }
  }
  open_.resize(kept);
}

void OpenRegions::close_after(std::vector<model::Suppression>& found,
                              std::size_t count, std::uint32_t line) {
  for (std::size_t k = std::min(count, open_.size()); k < open_.size(); ++k) {
    found[open_[k]].suppressed.end_line = line;
  }
  open_.resize(std::min(count, open_.size()));
}

}  // namespace hushtally::tools
