// Readable summaries of what one Python tool's scanner finds, for the
// tables of the pylint, bandit, coverage.py and Pyre tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/pipeline.h"
#include "tools/scanner.h"

namespace hushtally::testing {

// One line per suppression: "line:column scope start..end [rules]", then
// the reason in quotes when there is one.
inline std::vector<std::string> scan_python(const tools::ToolScanner& scanner,
                                            std::string_view text) {
  const tools::SourceFile file = scan::make_source_file("app.py", text);
  std::vector<std::string> out;
  for (const model::Suppression& s : scanner.scan(file).suppressions) {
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
    out.push_back(line);
  }
  return out;
}

struct PythonScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const PythonScanCase& c, std::ostream* os) {
    *os << c.name;
  }
};

}  // namespace hushtally::testing
