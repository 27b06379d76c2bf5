// Regions that one directive opens and a later one closes, as yamllint,
// markdownlint and sqlfluff pair their disable and enable forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"

namespace hushtally::tools {

// Whether two rule names name the same rule.
using SameRule = bool (*)(std::string_view, std::string_view);

// The regions open in one file, by their suppressions' places in `found`.
class OpenRegions {
 public:
  // Adds `s` to `found` as a region from its line on, and opens it.
  void open(std::vector<model::Suppression>& found, model::Suppression s);
  // Opens a region for the suppression just added to `found`.
  void open(const std::vector<model::Suppression>& found) {
    open_.push_back(found.size() - 1);
  }
  // An enable naming `enabled` (none: every rule) on `line` ends each region
  // all of whose rules it names (compared with `same`, or exactly); a
  // region of every rule needs an enable of every rule.
  void close(std::vector<model::Suppression>& found,
             const std::vector<std::string>& enabled, std::uint32_t line,
             SameRule same = nullptr);
  // Ends at `line` every region opened after the first `count`.
  void close_after(std::vector<model::Suppression>& found, std::size_t count,
                   std::uint32_t line);
  std::size_t size() const { return open_.size(); }

 private:
  std::vector<std::size_t> open_;  // in opening order
};

}  // namespace hushtally::tools
