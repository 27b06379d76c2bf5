// Readable summaries of what one Python tool's scanner finds, for the
// tables of the pylint, bandit, coverage.py and Pyre tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/pipeline.h"
#include "tools/scanner.h"
#include "tools/suppression_line.h"

namespace hushtally::testing {

// One line per suppression: "line:column scope start..end [rules]", then
// the reason in quotes when there is one.
inline std::vector<std::string> scan_python(const tools::ToolScanner& scanner,
                                            std::string_view text) {
  const tools::SourceFile file = scan::make_source_file("app.py", text);
  std::vector<std::string> out;
  for (const model::Suppression& s : scanner.scan(file).suppressions) {
    out.push_back(suppression_line(s));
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
