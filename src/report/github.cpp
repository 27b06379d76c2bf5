#include "report/github.h"

#include <cstdint>
#include <string>
#include <vector>

#include "report/controls.h"
#include "report/findings.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

enum class Property : std::uint8_t { no, yes };

// Works in two passes: controls are replaced first, then the command escapes are added. The second
// pass reads the cleaned text and writes to another string, so the '%' of an inserted escape is
// not escaped again: "50%" followed by LF becomes "50%25%0A".
std::string escaped(std::string_view text, Property property) {
  std::string safe;
  safe.reserve(text.size());
  // CR and LF are kept for the escapes below: in a file name they are part
  // of the name GitHub has to match.
  append_controls_replaced(safe, text, "\t\r\n");
  std::string out;
  out.reserve(safe.size());
  for (const char c : safe) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      // A colon or comma inside a property value could end the property list or begin another
      // property, while in a message both are plain text. "a,b:1" becomes "a%2Cb%3A1" as a
      // property and stays as it is in a message.
      case ':':
        out += property == Property::yes ? "%3A" : ":";
        break;
      case ',':
        out += property == Property::yes ? "%2C" : ",";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// `value` must already be escaped, since it is copied as it is. `first` is shared by the calls for
// one command: a space follows the command name, and a comma goes before each later property.
void append_property(std::string& line, std::string_view name,
                     std::string_view value, bool& first) {
  line += first ? ' ' : ',';
  first = false;
  line += name;
  line += '=';
  line += value;
}

// "ruff E501, F401" or "mypy (all rules)": the annotation's title.
std::string title_of(const model::Suppression& s) {
  std::string title(tools::name_of(s.tool));
  title += ' ';
  if (s.rules.empty()) title += "(all rules)";
  for (std::size_t i = 0; i < s.rules.size(); ++i) {
    if (i > 0) title += ", ";
    title += s.rules[i];
  }
  return title;
}

// One command of `level` at the suppression's place.
std::string annotation_at(std::string_view level, const model::Suppression& s,
                          const Locations& locations, std::string_view title,
                          std::string_view message) {
  std::string line(level);
  bool first = true;
  append_property(line, "file", escape_github_property(locations.of(s.path)),
                  first);
  append_property(line, "line", std::to_string(s.line), first);
  append_property(line, "endLine", std::to_string(s.end_line), first);
  append_property(line, "col", std::to_string(s.column), first);
  append_property(line, "title", escape_github_property(title), first);
  line += "::";
  line += escape_github_message(message);
  line += '\n';
  return line;
}

std::string annotation(const model::Suppression& s,
                       const Locations& locations) {
  return annotation_at(is_justified(s) ? "::notice" : "::warning", s, locations,
                       title_of(s), finding_message(s));
}

// A broken policy rule, at its suppression, titled with the rule's name.
std::string violation_annotation(const model::Violation& violation,
                                 std::string_view rule,
                                 const model::Suppression& s,
                                 const Locations& locations) {
  return annotation_at("::error", s, locations, rule, violation.message);
}

std::string error_annotation(const model::ScanError& error,
                             const Locations& locations) {
  std::string line = "::error";
  bool first = true;
  append_property(line, "file",
                  escape_github_property(locations.of(error.path)), first);
  append_property(line, "title", "hushtally", first);
  line += "::";
  line += escape_github_message("could not be scanned: " + error.message);
  line += '\n';
  return line;
}

struct Counts {
  std::size_t warnings = 0;
  std::size_t notices = 0;
};

Counts count_levels(const model::Report& report) {
  Counts counts;
  for (const model::Suppression& s : report.ignores) {
    // Both branches name a counter of the same type, so the conditional yields the counter itself
    // and the increment reaches `counts`.
    ++(is_justified(s) ? counts.notices : counts.warnings);
  }
  return counts;
}

void append_count(std::string& out, std::size_t count, std::string_view one,
                  std::string_view many) {
  out += std::to_string(count);
  out += ' ';
  out += count == 1 ? one : many;
}

std::string overflow_notice(std::size_t suppressions, std::size_t violations,
                            std::size_t errors, JobSummary summary) {
  std::vector<std::string> parts;
  std::string part;
  if (suppressions > 0) {
    append_count(part, suppressions, "more suppression", "more suppressions");
    parts.push_back(std::move(part));
    part.clear();
  }
  if (violations > 0) {
    append_count(part, violations, "more policy violation",
                 "more policy violations");
    parts.push_back(std::move(part));
    part.clear();
  }
  if (errors > 0) {
    append_count(part, errors, "more scan error", "more scan errors");
    parts.push_back(std::move(part));
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  text += errors + suppressions + violations == 1 ? " is" : " are";
  text +=
      " not annotated: GitHub shows 10 annotations of each level in a step. ";
  text += summary == JobSummary::written
              ? "The job summary lists the suppressions, and hushtally "
                "--format human prints every one."
              : "hushtally --format human prints every one.";
  return "::notice title=hushtally::" + escape_github_message(text) + "\n";
}

}  // namespace

std::string escape_github_message(std::string_view text) {
  return escaped(text, Property::no);
}

std::string escape_github_property(std::string_view text) {
  return escaped(text, Property::yes);
}

std::error_code render_github(const model::Report& report,
                              const Locations& locations, JobSummary summary,
                              util::Writer& out) {
  const Counts counts = count_levels(report);
  const std::size_t cap = k_annotations_per_level;
  // Violations and scan errors share the error level, violations first.
  const bool overflow = counts.warnings > cap || counts.notices > cap ||
                        report.violations.size() + report.errors.size() > cap;
  // The closing notice is a notice too, so it takes the last notice's place.
  const std::size_t notice_cap = overflow ? cap - 1 : cap;
  std::size_t warnings = 0;
  std::size_t notices = 0;
  std::size_t left_out = 0;
  std::string text;
  for (const model::Suppression& s : report.ignores) {
    std::size_t& shown = is_justified(s) ? notices : warnings;
    if (shown == (is_justified(s) ? notice_cap : cap)) {
      ++left_out;
      continue;
    }
    ++shown;
    text += annotation(s, locations);
  }
  std::size_t errors = 0;
  std::size_t violations = 0;
  for (const model::Violation& violation : report.violations) {
    if (violations == cap) break;
    ++violations;
    text +=
        violation_annotation(violation, rule_of(report, violation),
                             report.ignores[violation.suppression], locations);
  }
  for (const model::ScanError& error : report.errors) {
    if (violations + errors == cap) break;
    ++errors;
    text += error_annotation(error, locations);
  }
  if (overflow) {
    text += overflow_notice(left_out, report.violations.size() - violations,
                            report.errors.size() - errors, summary);
  }
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::report
