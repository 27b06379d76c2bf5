#include "support/suppression_text.h"

#include "scan/pipeline.h"

namespace hushtally::testing {

std::string describe(const scan::Suppression& suppression) {
  std::string out(scan::name_of(suppression.tool));
  out += ' ';
  out += scan::name_of(suppression.scope);
  out += ' ' + std::to_string(suppression.line);
  if (suppression.end_line != suppression.line) {
    out += '-' + std::to_string(suppression.end_line);
  }
  out += ':' + std::to_string(suppression.column) + " [";
  for (std::size_t i = 0; i < suppression.rules.size(); ++i) {
    if (i > 0) out += ',';
    out += suppression.rules[i];
  }
  out += "] reason=";
  out += suppression.reason ? '"' + *suppression.reason + '"' : "-";
  out += ' ' + std::to_string(suppression.suppressed.start_line) + "..";
  if (suppression.suppressed.end_line) {
    out += std::to_string(*suppression.suppressed.end_line);
  }
  out += " raw=" + suppression.raw;
  if (suppression.change) {
    out += " change=";
    out += scan::name_of(*suppression.change);
  }
  return out;
}

std::vector<std::string> scan_text(const tools::ToolScanner& scanner,
                                   std::string_view path,
                                   std::string_view text) {
  const tools::SourceFile file = scan::make_source_file(path, text);
  std::vector<std::string> out;
  if (!scanner.applies(file)) return out;
  for (const scan::Suppression& s : scanner.scan(file)) {
    out.push_back(describe(s));
  }
  return out;
}

}  // namespace hushtally::testing
