#include "report/gitlab.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "report/findings.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::report {
namespace {

void write_location(util::JsonWriter& json, const model::Suppression& s,
                    const std::string& host_path) {
  json.key("location");
  json.begin_object();
  json.key("path");
  json.string(host_path);
  json.key("lines");
  json.begin_object();
  json.key("begin");
  json.number(s.line);
  json.end_object();
  json.end_object();
}

// The suppression's finding, then one for each policy rule it breaks,
// named after the rule.
void write_finding(util::JsonWriter& json, const model::Suppression& s,
                   std::span<const model::Violation> violations,
                   const std::vector<model::PolicyRule>& policy,
                   const Locations& locations) {
  const std::string host_path = locations.of(s.path);
  json.begin_object();
  json.key("description");
  json.string(finding_message(s));
  json.key("check_name");
  json.string(tools::name_of(s.tool));
  json.key("fingerprint");
  json.string(fingerprint_of(s, host_path));
  json.key("severity");
  json.string("info");
  write_location(json, s, host_path);
  json.end_object();
  for (const model::Violation& violation : violations) {
    json.begin_object();
    json.key("description");
    const std::string& rule = policy[violation.rule].name;
    json.string("Policy rule " + rule + ": " + violation.message.str());
    json.key("check_name");
    json.string(rule);
    json.key("fingerprint");
    json.string(violation_fingerprint(s, host_path, rule));
    json.key("severity");
    json.string("major");
    write_location(json, s, host_path);
    json.end_object();
  }
}

}  // namespace

std::error_code render_gitlab(const model::Report& report,
                              const Locations& locations, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_array();
  ViolationCursor violations(report);
  for (std::size_t i = 0; i < report.ignores.size(); ++i) {
    write_finding(json, report.ignores[i], violations.of(i),
                  report.policy_rules, locations);
    if (json.error()) return json.error();
  }
  json.end_array();
  return json.finish();
}

}  // namespace hushtally::report
