// The JSON report: the whole report envelope as one pretty-printed
// document, for machines. Never colored.
#pragma once

#include <system_error>

#include "scan/model.h"
#include "util/json_writer.h"
#include "util/writer.h"

namespace hushtally::cli {

// Writes {"version", "ignores", "errors"} in report order, a final newline,
// and flushes, streaming piece by piece; returns the first write failure and
// writes nothing after it. A suppression has a "change" member only when it
// carries a change.
std::error_code render_json(const scan::Report& report, util::Writer& out);

// The members "rules", "reason" (null when absent) and "suppressed" (its
// end_line null when open) in the JSON report's shapes; other formats that
// carry a suppression's own fields reuse them.
void write_rules_and_reason(util::JsonWriter& json, const scan::Suppression& s);
void write_suppressed(util::JsonWriter& json, const scan::SuppressedRange& r);

}  // namespace hushtally::cli
