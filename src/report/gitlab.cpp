/*
 * Writes the suppressions as a JSON array through util::JsonWriter. render_gitlab opens and closes
 * the array, and write_finding adds one complete object for each suppression in between.
 */
#include "report/gitlab.h"

#include <cstddef>
#include <string>
#include <vector>

#include "report/findings.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::report {
namespace {

void write_finding(util::JsonWriter& json, const model::Suppression& s,
                   const Locations& locations) {
  // The same path goes into the location and the fingerprint, so within a repository the
  // fingerprint does not depend on the directory the run started in.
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
  json.end_object();
}

}  // namespace

std::error_code render_gitlab(const model::Report& report,
                              const Locations& locations, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_array();
  for (const model::Suppression& s : report.ignores) {
    write_finding(json, s, locations);
    // Stops at the first failed finding, so the rest of a long report is not formatted for a
    // writer that has already failed.
    if (json.error()) return json.error();
  }
  json.end_array();
  return json.finish();
}

}  // namespace hushtally::report
