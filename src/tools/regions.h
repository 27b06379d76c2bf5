// Regions that one directive opens and a later one closes, as yamllint,
// markdownlint and sqlfluff pair their disable and enable forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/suppression.h"

namespace hushtally::tools {

// How rule names compare when an enable is matched to a region.
enum class RuleCase : bool { exact, ignored };

// The regions open in one file, by their suppressions' places in `found`.
class OpenRegions {
 public:
  // Opens a region for the suppression just added to `found`.
  void open(const std::vector<model::Suppression>& found) {
    open_.push_back(found.size() - 1);
  }
  // An enable naming `enabled` (none: every rule) on `line` ends each region
  // all of whose rules it names; a region of every rule needs an enable of
  // every rule.
  void close(std::vector<model::Suppression>& found,
             const std::vector<std::string>& enabled, std::uint32_t line,
             RuleCase rule_case = RuleCase::exact);
  // Ends at `line` every region opened after the first `count`.
  void close_after(std::vector<model::Suppression>& found, std::size_t count,
                   std::uint32_t line);
  std::size_t size() const { return open_.size(); }

 private:
  std::vector<std::size_t> open_;  // in opening order
};

}  // namespace hushtally::tools
