#include "support/tool_scan.h"

#include "scan/pipeline.h"
#include "tools/registry.h"

namespace hushtally::testing::compact {

std::vector<model::Suppression> scan_text(const tools::ToolScanner& scanner,
                                          std::string_view path,
                                          std::string_view text) {
  const tools::SourceFile file = scan::make_source_file(path, text);
  return scanner.scan(file).suppressions;
}

Described scan_described(const tools::ToolScanner& scanner,
                         std::string_view path, std::string_view text) {
  const tools::SourceFile file = scan::make_source_file(path, text);
  const tools::ScanResult result = scanner.scan(file);
  Described described{describe(result.suppressions), {}};
  for (const model::ScanError& problem : result.problems) {
    described.problems.push_back(problem.message);
  }
  return described;
}

std::string describe(const model::Suppression& suppression) {
  std::string out = std::to_string(suppression.line) + ":" +
                    std::to_string(suppression.column) + " " +
                    std::string(model::name_of(suppression.scope)) + " " +
                    std::to_string(suppression.suppressed.start_line) + "..";
  if (suppression.suppressed.end_line) {
    out += std::to_string(*suppression.suppressed.end_line);
  }
  out += " [";
  for (std::size_t i = 0; i < suppression.rules.size(); ++i) {
    if (i > 0) out += ",";
    out += suppression.rules[i];
  }
  out += "]";
  // Without a reason the text ends at the bracket, with no trailing space.
  if (suppression.reason) out += " " + *suppression.reason;
  return out;
}

std::vector<std::string> describe(
    const std::vector<model::Suppression>& suppressions) {
  std::vector<std::string> out;
  out.reserve(suppressions.size());
  for (const model::Suppression& suppression : suppressions) {
    out.push_back(describe(suppression));
  }
  return out;
}

std::vector<std::string> found_in(std::string_view tool, const FileCase& c) {
  const std::optional<model::Tool> id = tools::tool_named(tool);
  if (!id) return {"no tool " + std::string(tool)};
  return describe(scan_text(*tools::info_of(*id).scanner, c.path, c.text));
}

}  // namespace hushtally::testing::compact
