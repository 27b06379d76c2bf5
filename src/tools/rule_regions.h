// The regions of a tool whose directives turn rules off up to a directive
// that turns them back on by name (C#'s `#pragma warning`, ReSharper's
// comments, SwiftLint's commands): what those scanners share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/suppression.h"

namespace hushtally::tools {

// A region ends on the line of the directive that turns back on the last
// of its rules still off, or of one that turns every rule back on; a region
// of every rule ends only at one of those. Rules are compared as given: a
// scanner gives each in the one spelling its tool compares.
class RuleRegions {
 public:
  // The region of `found[index]`, which turns `rules` off, or every rule.
  void open(std::size_t index, std::vector<std::string> rules, bool every);
  // A directive on `line` turns `rules` back on, or every rule: the
  // regions it ends get that line as their end.
  void close(std::vector<model::Suppression>& found,
             const std::vector<std::string>& rules, bool every,
             std::uint32_t line);

 private:
  struct Region {
    std::size_t index = 0;
    bool every = false;
    std::vector<std::string> rules;  // still off
  };
  std::vector<Region> open_;
};

}  // namespace hushtally::tools
