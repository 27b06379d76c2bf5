// Helpers for scanner tests: run one scanner on source text through the real
// lexer, and describe suppressions in one compact line each (position first,
// without tool and raw text; support/suppression_text.h has the full form).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "tools/scanner.h"

namespace hushtally::testing::compact {

// The suppressions `scanner` finds in `text` read as the file `path`.
std::vector<model::Suppression> scan_text(const tools::ToolScanner& scanner,
                                          std::string_view path,
                                          std::string_view text);

// What `scanner` finds in `text` read as the file `path`, each suppression
// described as below, and the messages of the problems it reports.
struct Described {
  std::vector<std::string> suppressions;
  std::vector<std::string> problems;
};
Described scan_described(const tools::ToolScanner& scanner,
                         std::string_view path, std::string_view text);

// "4:1 next-line 5..5 [no-console] debugging only": position, scope,
// suppressed range (no end after ".."), rules, and the reason when present.
std::string describe(const model::Suppression& suppression);
std::vector<std::string> describe(
    const std::vector<model::Suppression>& suppressions);

// One row of a scanner's table of files: the file, and what the scanner
// finds in it, described.
struct FileCase {
  const char* name;
  const char* path;
  std::string_view text;
  std::vector<std::string> found;
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

inline std::string file_case_name(
    const ::testing::TestParamInfo<FileCase>& test) {
  return test.param.name;
}

// What the tool of the tool table named `tool` finds in the case's file.
std::vector<std::string> found_in(std::string_view tool, const FileCase& c);

}  // namespace hushtally::testing::compact
