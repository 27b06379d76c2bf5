#include "tools/rule_regions.h"

#include <algorithm>
#include <utility>

namespace hushtally::tools {

void RuleRegions::open(std::size_t index, std::vector<std::string> rules,
                       bool every) {
  open_.push_back({index, every, std::move(rules)});
}

void RuleRegions::close(std::vector<model::Suppression>& found,
                        const std::vector<std::string>& rules, bool every,
                        std::uint32_t line) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < open_.size(); ++i) {
    Region& region = open_[i];
    if (!every && !region.every) {
      std::erase_if(region.rules, [&rules](const std::string& rule) {
        return std::find(rules.begin(), rules.end(), rule) != rules.end();
      });
    }
    if (every || (!region.every && region.rules.empty())) {
      found[region.index].suppressed.end_line = line;
    } else {
      if (kept != i) open_[kept] = std::move(region);
      ++kept;
    }
  }
  open_.resize(kept);
}

}  // namespace hushtally::tools
