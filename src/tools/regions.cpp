#include "tools/regions.h"

#include <algorithm>

namespace hushtally::tools {
namespace {

bool closes(const std::vector<std::string>& enabled,
            const std::vector<std::string>& region, SameRule same) {
  if (enabled.empty()) return true;
  if (region.empty()) return false;
  return std::all_of(region.begin(), region.end(), [&](const std::string& r) {
    return std::any_of(enabled.begin(), enabled.end(), [&](const auto& e) {
      return same != nullptr ? same(r, e) : r == e;
    });
  });
}

}  // namespace

void OpenRegions::open(std::vector<model::Suppression>& found,
                       model::Suppression s) {
  s.scope = model::Scope::block;
  s.suppressed = {s.line, std::nullopt};
  found.push_back(std::move(s));
  open_.push_back(found.size() - 1);
}

void OpenRegions::close(std::vector<model::Suppression>& found,
                        const std::vector<std::string>& enabled,
                        std::uint32_t line, SameRule same) {
  std::size_t kept = 0;
  for (const std::size_t index : open_) {
    if (closes(enabled, found[index].rules, same)) {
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
