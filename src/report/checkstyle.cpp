#include "report/checkstyle.h"

#include "report/controls.h"
#include "report/findings.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

constexpr std::string_view k_noncharacter_fffe = "\xEF\xBF\xBE";
constexpr std::string_view k_noncharacter_ffff = "\xEF\xBF\xBF";

void append_attribute(std::string& out, std::string_view name,
                      std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += escape_xml_attribute(value);
  out += '"';
}

void open_file(std::string& out, std::string_view path) {
  out += "  <file";
  append_attribute(out, "name", path);
  out += ">\n";
}

void append_error(std::string& out, const model::Suppression& s) {
  out += "    <error";
  // Checkstyle positions are positive; the report's always are.
  append_attribute(out, "line", std::to_string(s.line));
  append_attribute(out, "column", std::to_string(s.column));
  append_attribute(out, "severity", is_justified(s) ? "info" : "warning");
  append_attribute(out, "message", finding_message(s));
  append_attribute(out, "source",
                   "hushtally." + std::string(tools::name_of(s.tool)));
  out += "/>\n";
}

// A broken policy rule: an error at its suppression, whose source names the
// rule.
void append_violation(std::string& out, const model::Violation& violation,
                      std::string_view rule, const model::Suppression& s) {
  out += "    <error";
  append_attribute(out, "line", std::to_string(s.line));
  append_attribute(out, "column", std::to_string(s.column));
  append_attribute(out, "severity", "error");
  append_attribute(out, "message", violation.message);
  append_attribute(out, "source", "hushtally.policy." + std::string(rule));
  out += "/>\n";
}

}  // namespace

std::string escape_xml_attribute(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  // Tab, LF and CR are kept here because the switch below turns them into character references.
  // Other controls become U+FFFD first, so the loop never meets them.
  append_controls_replaced(safe, text, "\t\n\r");
  std::string out;
  out.reserve(safe.size());
  for (std::size_t i = 0; i < safe.size(); ++i) {
    const std::string_view rest = std::string_view(safe).substr(i);
    if (rest.starts_with(k_noncharacter_fffe) ||
        rest.starts_with(k_noncharacter_ffff)) {
      out += k_replacement_character;
      // Both noncharacters take three bytes: two are skipped here and the third by the loop's own
      // increment, so a match at 4 resumes at 7.
      i += 2;
      continue;
    }
    switch (safe[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += safe[i];
    }
  }
  return out;
}

std::error_code render_checkstyle(const model::Report& report,
                                  const Locations& locations,
                                  util::Writer& out) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<checkstyle version=\"4.3\">\n";
  const std::string* open_path = nullptr;
  ViolationCursor violations(report);
  for (std::size_t i = 0; i < report.ignores.size(); ++i) {
    const model::Suppression& s = report.ignores[i];
    if (open_path == nullptr || *open_path != s.path) {
      if (open_path != nullptr) text += "  </file>\n";
      open_file(text, locations.of(s.path));
      open_path = &s.path.str();
      if (text.size() >= 16384) {
        if (auto error = out.write(text)) return error;
        text.clear();
      }
    }
    append_error(text, s);
    for (const model::Violation& violation : violations.of(i)) {
      append_violation(text, violation, rule_of(report, violation), s);
    }
  }
  if (open_path != nullptr) text += "  </file>\n";
  for (const model::ScanError& error : report.errors) {
    open_file(text, locations.of(error.path));
    text += "    <error";
    append_attribute(text, "severity", "error");
    append_attribute(text, "message", "could not be scanned: " + error.message);
    append_attribute(text, "source", "hushtally");
    text += "/>\n  </file>\n";
  }
  text += "</checkstyle>\n";
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::report
