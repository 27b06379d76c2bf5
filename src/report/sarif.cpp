#include "report/sarif.h"

#include <cstddef>
#include <span>
#include <vector>

#include "report/fields.h"
#include "report/findings.h"
#include "tools/registry.h"
#include "util/json_writer.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

// SARIF wraps messages and descriptions in an object with a `text` member, so this writes the key
// and the whole object.
void write_text(util::JsonWriter& json, std::string_view key,
                std::string_view text) {
  json.key(key);
  json.begin_object();
  json.key("text");
  json.string(text);
  json.end_object();
}

// Code scanning lets results be filtered by their rule's tags: a tool's
// category, or "policy".
void write_rule(util::JsonWriter& json, std::string_view id,
                std::string_view description, std::string_view level,
                std::string_view tag) {
  json.begin_object();
  json.key("id");
  json.string(id);
  write_text(json, "shortDescription", description);
  json.key("defaultConfiguration");
  json.begin_object();
  json.key("level");
  json.string(level);
  json.end_object();
  json.key("properties");
  json.begin_object();
  json.key("tags");
  json.begin_array();
  json.string(tag);
  json.end_array();
  json.end_object();
  json.end_object();
}

// One rule per tool, for the suppressions, then one per rule of the policy,
// for the violations.
void write_driver(util::JsonWriter& json,
                  const std::vector<model::PolicyRule>& policy) {
  json.key("driver");
  json.begin_object();
  json.key("name");
  json.string("hushtally");
  json.key("version");
  json.string(HUSHTALLY_VERSION);
  json.key("semanticVersion");
  json.string(HUSHTALLY_VERSION);
  json.key("rules");
  json.begin_array();
  for (const tools::ToolInfo& tool : tools::k_tools) {
    write_rule(json, tool.name, tool.help, "note",
               tools::name_of(tool.category));
  }
  for (const model::PolicyRule& rule : policy) {
    write_rule(json, rule.name, rule.summary, "error", "policy");
  }
  json.end_array();
  json.end_object();
}

void write_artifact(util::JsonWriter& json, std::string_view host_path) {
  const ArtifactUri artifact = artifact_uri(host_path);
  json.key("artifactLocation");
  json.begin_object();
  json.key("uri");
  json.string(artifact.uri);
  if (artifact.relative) {
    json.key("uriBaseId");
    json.string("%SRCROOT%");
  }
  json.end_object();
}

void write_invocation(util::JsonWriter& json,
                      const std::vector<model::ScanError>& errors,
                      const Locations& locations) {
  json.begin_object();
  json.key("executionSuccessful");
  // One scan error is enough to make this false, even when other files gave results.
  json.boolean(errors.empty());
  if (!errors.empty()) {
    json.key("toolExecutionNotifications");
    json.begin_array();
    for (const model::ScanError& error : errors) {
      json.begin_object();
      json.key("level");
      json.string("error");
      // The message keeps the path as the report has it, while the location below uses the path
      // that `locations` gives, so the two may differ.
      write_text(json, "message", error.path + ": " + error.message);
      json.key("locations");
      json.begin_array();
      json.begin_object();
      json.key("physicalLocation");
      json.begin_object();
      write_artifact(json, locations.of(error.path));
      json.end_object();
      json.end_object();
      json.end_array();
      json.end_object();
    }
    json.end_array();
  }
  json.end_object();
}

void write_location(util::JsonWriter& json, const model::Suppression& s,
                    std::string_view host_path) {
  json.key("locations");
  json.begin_array();
  json.begin_object();
  json.key("physicalLocation");
  json.begin_object();
  write_artifact(json, host_path);
  json.key("region");
  json.begin_object();
  json.key("startLine");
  json.number(s.line);
  json.key("startColumn");
  json.number(s.column);
  // No end column is written, which in SARIF extends the region to the end of its last line.
  json.key("endLine");
  json.number(s.end_line);
  json.end_object();
  json.end_object();
  json.end_object();
  json.end_array();
}

std::string_view baseline_state_of(model::Change change) {
  switch (change) {
    case model::Change::added:
      return "new";
    // The directive stands as it was, but what it silences changed.
    case model::Change::justification_edited:
    case model::Change::widened:
    case model::Change::covers_added_lines:
      return "updated";
  }
  return "new";
}

// The suppression's own fields, in the JSON report's shapes.
void write_properties(util::JsonWriter& json, const model::Suppression& s) {
  json.key("properties");
  json.begin_object();
  json.key("scope");
  json.string(model::name_of(s.scope));
  write_rules_and_reason(json, s);
  write_suppressed(json, s.suppressed);
  json.key("raw");
  json.string(s.raw);
  json.end_object();
}

// The result of a broken policy rule, where its suppression is.
void write_violation(util::JsonWriter& json, const model::Suppression& s,
                     const model::Violation& violation, std::string_view rule,
                     const std::string& host_path) {
  json.begin_object();
  json.key("ruleId");
  json.string(rule);
  json.key("ruleIndex");
  json.number(
      static_cast<std::uint64_t>(std::size(tools::k_tools) + violation.rule));
  json.key("level");
  json.string("error");
  write_text(json, "message", violation.message);
  write_location(json, s, host_path);
  json.key("partialFingerprints");
  json.begin_object();
  json.key(k_fingerprint_key);
  json.string(violation_fingerprint(s, host_path, rule));
  json.end_object();
  if (s.change) {
    json.key("baselineState");
    json.string(baseline_state_of(*s.change));
  }
  json.key("properties");
  json.begin_object();
  json.key("tool");
  json.string(tools::name_of(s.tool));
  write_rules_and_reason(json, s);
  json.end_object();
  json.end_object();
}

void write_result(util::JsonWriter& json, const model::Suppression& s,
                  const Locations& locations,
                  std::span<const model::Violation> violations,
                  const std::vector<model::PolicyRule>& policy) {
  const std::string host_path = locations.of(s.path);
  json.begin_object();
  json.key("ruleId");
  json.string(tools::name_of(s.tool));
  json.key("ruleIndex");
  json.number(static_cast<std::uint64_t>(s.tool.row()));
  json.key("level");
  json.string("note");
  write_text(json, "message", finding_message(s));
  write_location(json, s, host_path);
  json.key("partialFingerprints");
  json.begin_object();
  json.key(k_fingerprint_key);
  json.string(fingerprint_of(s, host_path));
  json.end_object();
  if (s.change) {
    json.key("baselineState");
    json.string(baseline_state_of(*s.change));
  }
  write_properties(json, s);
  json.end_object();
  for (const model::Violation& violation : violations) {
    write_violation(json, s, violation, policy[violation.rule].name, host_path);
  }
}

}  // namespace

ArtifactUri artifact_uri(std::string_view path) {
  if (path.starts_with('/')) {
    return ArtifactUri{"file://" + util::percent_encode_path(path), false};
  }
  return ArtifactUri{util::percent_encode_path(path), true};
}

std::error_code render_sarif(const model::Report& report,
                             const Locations& locations, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("$schema");
  json.string(k_sarif_schema);
  json.key("version");
  json.string("2.1.0");
  json.key("runs");
  json.begin_array();
  json.begin_object();
  json.key("tool");
  json.begin_object();
  write_driver(json, report.policy_rules);
  json.end_object();
  json.key("invocations");
  json.begin_array();
  write_invocation(json, report.errors, locations);
  json.end_array();
  // Columns count code points, as the report's do; SARIF's default is
  // UTF-16 code units.
  json.key("columnKind");
  json.string("unicodeCodePoints");
  json.key("results");
  json.begin_array();
  ViolationCursor violations(report);
  for (std::size_t i = 0; i < report.ignores.size(); ++i) {
    write_result(json, report.ignores[i], locations, violations.of(i),
                 report.policy_rules);
    if (json.error()) return json.error();
  }
  json.end_array();
  json.end_object();
  json.end_array();
  json.end_object();
  return json.finish();
}

}  // namespace hushtally::report
