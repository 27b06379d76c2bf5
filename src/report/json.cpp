#include "report/json.h"

#include <string>
#include <vector>

#include "report/fields.h"
#include "report/findings.h"
#include "report/slices.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::report {
namespace {

void write_suppression(util::JsonWriter& json, const model::Suppression& s) {
  json.begin_object();
  json.key("tool");
  json.string(tools::name_of(s.tool));
  json.key("category");
  json.string(tools::name_of(tools::category_of(s.tool)));
  json.key("scope");
  json.string(model::name_of(s.scope));
  write_rules_and_reason(json, s);
  json.key("path");
  json.string(s.path);
  json.key("line");
  json.number(s.line);
  json.key("end_line");
  json.number(s.end_line);
  json.key("column");
  json.number(s.column);
  json.key("raw");
  json.string(s.raw);
  write_suppressed(json, s.suppressed);
  if (s.cell) write_cell(json, *s.cell);
  if (s.change) {
    json.key("change");
    json.string(model::name_of(*s.change));
  }
  // A setting widens to files, not lines.
  if ((s.change == model::Change::widened ||
       s.change == model::Change::covers_added_lines) &&
      s.scope != model::Scope::config) {
    json.key("newly_silenced");
    json.number(s.newly_silenced);
  }
  json.end_object();
}

void write_error(util::JsonWriter& json, const model::ScanError& error) {
  json.begin_object();
  json.key("path");
  json.string(error.path);
  json.key("message");
  json.string(error.message);
  json.end_object();
}

void write_violation(util::JsonWriter& json, const model::Violation& violation,
                     std::string_view rule, const model::Suppression& s) {
  json.begin_object();
  json.key("rule");
  json.string(rule);
  json.key("message");
  json.string(violation.message);
  json.key("suppression");
  json.number(static_cast<std::uint64_t>(violation.suppression));
  json.key("tool");
  json.string(tools::name_of(s.tool));
  json.key("path");
  json.string(s.path);
  json.key("line");
  json.number(s.line);
  json.key("column");
  json.number(s.column);
  json.end_object();
}

// Suppressions laid out by one thread at a time.
constexpr std::size_t k_slice = 2048;

// Writes `count` elements, write_one(json, k) each, into the array `json`
// has open, slices of them laid out by `threads` threads at once.
template <typename WriteOne>
void write_in_parallel(util::JsonWriter& json, std::size_t count,
                       unsigned threads, const WriteOne& write_one) {
  (void)lay_out_in_slices(
      count, threads, k_slice,
      [&](std::size_t begin, std::size_t end, std::string& text) {
        AppendWriter out(text);
        // Two levels deep: the document's object, then its array.
        util::JsonWriter part(out, 2, begin == 0);
        for (std::size_t k = begin; k < end; ++k) write_one(part, k);
        (void)part.finish_fragment();
      },
      [&](std::string_view text) {
        json.elements(text, true);
        return json.error();
      });
}

}  // namespace

std::error_code render_json(const model::Report& report, util::Writer& out,
                            unsigned threads) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("version");
  json.number(report.version);
  json.key("ignores");
  json.begin_array();
  if (threads > 1 && report.ignores.size() > 2 * k_slice) {
    write_in_parallel(json, report.ignores.size(), threads,
                      [&](util::JsonWriter& part, std::size_t k) {
                        write_suppression(part, report.ignores[k]);
                      });
    if (json.error()) return json.error();
  } else {
    for (const model::Suppression& suppression : report.ignores) {
      write_suppression(json, suppression);
      if (json.error()) return json.error();
    }
  }
  json.end_array();
  json.key("errors");
  json.begin_array();
  for (const model::ScanError& error : report.errors) {
    write_error(json, error);
    if (json.error()) return json.error();
  }
  json.end_array();
  // Only a policy's report has the member, so every other stays as it was.
  if (!report.policy_rules.empty()) {
    json.key("violations");
    json.begin_array();
    const auto write_one = [&](util::JsonWriter& to, std::size_t k) {
      const model::Violation& violation = report.violations[k];
      write_violation(to, violation, rule_of(report, violation),
                      report.ignores[violation.suppression]);
    };
    if (threads > 1 && report.violations.size() > 2 * k_slice) {
      write_in_parallel(json, report.violations.size(), threads, write_one);
    } else {
      for (std::size_t k = 0; k < report.violations.size(); ++k) {
        write_one(json, k);
        if (json.error()) return json.error();
      }
    }
    if (json.error()) return json.error();
    json.end_array();
  }
  json.end_object();
  return json.finish();
}

}  // namespace hushtally::report
