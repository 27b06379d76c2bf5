// A suppression as one readable line, for the tables of the scanner tests.
#pragma once

#include <string>

#include "model/suppression.h"

namespace hushtally::testing {

// "line:column scope start..end [rules]", then the reason in quotes when
// there is one.
inline std::string suppression_line(const model::Suppression& s) {
  std::string line = std::to_string(s.line) + ":" + std::to_string(s.column) +
                     " " + std::string(model::name_of(s.scope)) + " " +
                     std::to_string(s.suppressed.start_line) + "..";
  if (s.suppressed.end_line) line += std::to_string(*s.suppressed.end_line);
  line += " [";
  for (std::size_t i = 0; i < s.rules.size(); ++i) {
    line += (i == 0 ? "" : ", ") + s.rules[i];
  }
  line += "]";
  if (s.reason) line += " \"" + *s.reason + "\"";
  return line;
}

}  // namespace hushtally::testing
