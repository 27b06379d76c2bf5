#include "report/fields.h"

#include <string>

namespace hushtally::report {

void write_rules_and_reason(util::JsonWriter& json,
                            const model::Suppression& s) {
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
  // A configuration setting's file patterns; absent where it covers every
  // file, as every comment does.
  if (!s.files.empty()) {
    json.key("files");
    json.begin_array();
    for (const std::string& pattern : s.files) json.string(pattern);
    json.end_array();
  }
}

void write_suppressed(util::JsonWriter& json, const model::SuppressedRange& r) {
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

void write_cell(util::JsonWriter& json, const model::CellPosition& cell) {
  json.key("cell");
  json.begin_object();
  json.key("number");
  json.number(cell.cell);
  json.key("line");
  json.number(cell.line);
  json.key("column");
  json.number(cell.column);
  json.end_object();
}

}  // namespace hushtally::report
