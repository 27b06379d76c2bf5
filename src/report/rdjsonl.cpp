#include "report/rdjsonl.h"

#include <optional>
#include <string>

#include "report/findings.h"
#include "util/json_writer.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

// The byte column of code-point column `column` on `line`; nothing when the
// line is shorter.
std::optional<std::size_t> byte_column(std::string_view line,
                                       std::uint32_t column) {
  // `at` is a zero-based byte offset and the result is one-based. If the line starts with a
  // two-byte letter and then a space, column 3 moves `at` to 2 and then 3, giving byte column 4.
  std::size_t at = 0;
  for (std::uint32_t k = 1; k < column; ++k) {
    if (at >= line.size()) return std::nullopt;
    (void)util::decode_at(line, at);
  }
  if (at >= line.size()) return std::nullopt;
  return at + 1;
}

// Adds no comma, so callers put the separators into the text around the call.
void append_member(std::string& out, std::string_view key,
                   std::string_view text) {
  util::append_json_string(out, key);
  out += ':';
  util::append_json_string(out, text);
}

std::string code_of(const model::Suppression& s) {
  if (s.rules.empty()) return "*";
  std::string code;
  for (const std::string& rule : s.rules) {
    if (!code.empty()) code += ',';
    code += rule;
  }
  return code;
}

// The location object's members of `s`, with its byte column when the
// line is there to measure.
void append_location(std::string& out, const model::Suppression& s,
                     const Locations& locations, LastFile& file) {
  out += ",\"location\":{";
  append_member(out, "path", locations.of(s.path));
  out += ",\"range\":{\"start\":{\"line\":";
  out += std::to_string(s.line);
  const util::LineIndex& lines = file.lines_of(s.path);
  if (s.line <= lines.size()) {
    if (const auto column = byte_column(lines[s.line - 1], s.column)) {
      out += ",\"column\":";
      out += std::to_string(*column);
    }
  }
  out += "}}},";
}

void append_diagnostic(std::string& out, const model::Suppression& s,
                       const Locations& locations, LastFile& file) {
  out += '{';
  append_member(out, "message", finding_message(s));
  append_location(out, s, locations, file);
  append_member(out, "severity", is_justified(s) ? "INFO" : "WARNING");
  out += ",\"source\":{";
  append_member(out, "name", "hushtally");
  out += "},\"code\":{";
  append_member(out, "value", code_of(s));
  out += "}}\n";
}

// A broken policy rule, at its suppression, with the rule's name as code.
void append_violation(std::string& out, const model::Violation& violation,
                      std::string_view rule, const model::Suppression& s,
                      const Locations& locations, LastFile& file) {
  out += '{';
  append_member(out, "message", violation.message);
  append_location(out, s, locations, file);
  append_member(out, "severity", "ERROR");
  out += ",\"source\":{";
  append_member(out, "name", "hushtally");
  out += "},\"code\":{";
  append_member(out, "value", rule);
  out += "}}\n";
}

void append_error(std::string& out, const model::ScanError& error,
                  const Locations& locations) {
  out += '{';
  append_member(out, "message", "could not be scanned: " + error.message);
  out += ",\"location\":{";
  append_member(out, "path", locations.of(error.path));
  out += "},";
  append_member(out, "severity", "ERROR");
  out += ",\"source\":{";
  append_member(out, "name", "hushtally");
  out += "}}\n";
}

}  // namespace

std::error_code render_rdjsonl(const model::Report& report,
                               const Locations& locations,
                               const SourceTexts& sources, util::Writer& out) {
  LastFile file(sources);
  std::string text;
  ViolationCursor violations(report);
  for (std::size_t i = 0; i < report.ignores.size(); ++i) {
    const model::Suppression& s = report.ignores[i];
    append_diagnostic(text, s, locations, file);
    for (const model::Violation& violation : violations.of(i)) {
      append_violation(text, violation, rule_of(report, violation), s,
                       locations, file);
    }
    if (text.size() >= 16384) {
      if (auto error = out.write(text)) return error;
      text.clear();
    }
  }
  for (const model::ScanError& error : report.errors) {
    append_error(text, error, locations);
  }
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::report
