/*
 * Runs one tool's scanner over text held in memory and renders each suppression as a single line.
 * The path and text become a source file whose language decides whether the tool applies; the
 * findings then pass through describe in the scanner's order.
 */
#include "support/suppression_text.h"

#include "scan/pipeline.h"
#include "tools/registry.h"

namespace hushtally::testing {

std::string describe(const model::Suppression& suppression) {
  std::string out(tools::name_of(suppression.tool));
  out += ' ';
  out += model::name_of(suppression.scope);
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
  // A missing reason is a bare dash, while a reason that is itself a dash appears in quotes.
  out += suppression.reason ? '"' + *suppression.reason + '"' : "-";
  out += ' ' + std::to_string(suppression.suppressed.start_line) + "..";
  if (suppression.suppressed.end_line) {
    out += std::to_string(*suppression.suppressed.end_line);
  }
  out += " raw=" + suppression.raw;
  if (suppression.change) {
    out += " change=";
    out += model::name_of(*suppression.change);
  }
  return out;
}

std::vector<std::string> scan_text(model::Tool tool, std::string_view path,
                                   std::string_view text) {
  const tools::SourceFile file = scan::make_source_file(path, text);
  std::vector<std::string> out;
  // An empty result therefore means either that the tool does not apply or that it found nothing.
  if (!tools::applies(tool, file.language)) return out;
  for (const model::Suppression& s :
       tools::info_of(tool).scanner->scan(file).suppressions) {
    out.push_back(describe(s));
  }
  return out;
}

}  // namespace hushtally::testing
