/*
 * Streams a scan report to a writer as one JSON object, without building it in memory. render_json
 * opens the envelope and walks the suppressions, then the errors, handing each to a helper that
 * writes one complete object. Members appear in the order of the calls, and each key call must be
 * followed by exactly one value.
 */
#include "cli/json.h"

#include "util/json_writer.h"

namespace hushtally::cli {
namespace {

void write_suppression(util::JsonWriter& json, const scan::Suppression& s) {
  json.begin_object();
  json.key("tool");
  json.string(scan::name_of(s.tool));
  json.key("scope");
  json.string(scan::name_of(s.scope));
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
  if (s.change) {
    json.key("change");
    json.string(scan::name_of(*s.change));
  }
  json.end_object();
}

void write_error(util::JsonWriter& json, const scan::ScanError& error) {
  json.begin_object();
  json.key("path");
  json.string(error.path);
  json.key("message");
  json.string(error.message);
  json.end_object();
}

}  // namespace

// Writes bare members, so the caller must have an object open. No rules gives an empty array, not
// null.
void write_rules_and_reason(util::JsonWriter& json,
                            const scan::Suppression& s) {
  json.key("rules");
  json.begin_array();
  for (const std::string& rule : s.rules) json.string(rule);
  json.end_array();
  json.key("reason");
  if (s.reason) {
    json.string(*s.reason);
  } else {
    json.null();
  }
}

void write_suppressed(util::JsonWriter& json, const scan::SuppressedRange& r) {
  json.key("suppressed");
  json.begin_object();
  json.key("start_line");
  json.number(r.start_line);
  json.key("end_line");
  if (r.end_line) {
    json.number(*r.end_line);
  } else {
    json.null();
  }
  json.end_object();
}

std::error_code render_json(const scan::Report& report, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("version");
  json.number(report.version);
  json.key("ignores");
  json.begin_array();
  for (const scan::Suppression& suppression : report.ignores) {
    write_suppression(json, suppression);
    // Checked after each entry so that a closed pipe ends a long report early; the arrays left
    // open no longer matter then.
    if (json.error()) return json.error();
  }
  json.end_array();
  json.key("errors");
  json.begin_array();
  for (const scan::ScanError& error : report.errors) {
    write_error(json, error);
    if (json.error()) return json.error();
  }
  json.end_array();
  json.end_object();
  // Failures in the closing brackets come after the loops' checks and are reported here.
  return json.finish();
}

}  // namespace hushtally::cli
