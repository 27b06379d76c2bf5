#include "support/config_records.h"

#include <gtest/gtest.h>

#include "tools/registry.h"

namespace hushtally::testing {

std::string describe_config_records(const tools::ScanResult& found,
                                    RecordLine shown) {
  std::string out;
  for (const model::Suppression& s : found.suppressions) {
    EXPECT_EQ(s.scope, model::Scope::config);
    if (shown.tool) out += std::string(tools::name_of(s.tool)) + " ";
    out += std::to_string(s.line) + ":" + std::to_string(s.column);
    for (const std::string& rule : s.rules) out += " " + rule;
    if (s.rules.empty()) out += " *";
    for (const std::string& pattern : s.files) out += " [" + pattern + "]";
    if (shown.raw) out += " `" + s.raw + "`";
    if (s.reason) out += " -- " + *s.reason;
    out += "\n";
  }
  for (const model::ScanError& problem : found.problems) {
    out += "! " + problem.message + "\n";
  }
  return out;
}

}  // namespace hushtally::testing
