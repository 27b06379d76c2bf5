// The members that carry a suppression's own fields in the JSON report's
// shapes; every JSON-based format that repeats them writes them here.
#pragma once

#include "model/suppression.h"
#include "util/json_writer.h"

namespace hushtally::report {

// "rules" (an array) and "reason" (null when absent), then "files" (an
// array) when the suppression names the files it covers.
void write_rules_and_reason(util::JsonWriter& json,
                            const model::Suppression& s);
// "suppressed": {"start_line", "end_line"}, end_line null when open.
void write_suppressed(util::JsonWriter& json, const model::SuppressedRange& r);
// "cell": {"number", "line", "column"}, a notebook's place as Ruff gives it.
void write_cell(util::JsonWriter& json, const model::CellPosition& cell);

}  // namespace hushtally::report
