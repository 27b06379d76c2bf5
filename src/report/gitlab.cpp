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
                   std::string_view fingerprint) {
  json.begin_object();
  json.key("description");
  json.string(finding_message(s));
  json.key("check_name");
  json.string(tools::name_of(s.tool));
  json.key("fingerprint");
  json.string(fingerprint);
  json.key("severity");
  json.string("info");
  json.key("location");
  json.begin_object();
  json.key("path");
  json.string(s.path);
  json.key("lines");
  json.begin_object();
  json.key("begin");
  json.number(s.line);
  json.end_object();
  json.end_object();
  json.end_object();
}

}  // namespace

std::error_code render_gitlab(const model::Report& report, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_array();
  const std::vector<std::string> prints = fingerprints(report.ignores);
  for (std::size_t i = 0; i < report.ignores.size(); ++i) {
    write_finding(json, report.ignores[i], prints[i]);
    if (json.error()) return json.error();
  }
  json.end_array();
  return json.finish();
}

}  // namespace hushtally::report
