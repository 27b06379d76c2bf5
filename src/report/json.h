// The JSON report: the whole report envelope as one pretty-printed
// document, for machines. Never colored.
#pragma once

#include <system_error>

#include "model/suppression.h"
#include "util/writer.h"

namespace hushtally::report {

// Writes {"version", "ignores", "errors"} in report order, a final newline,
// and flushes, streaming piece by piece; returns the first write failure and
// writes nothing after it. A suppression has a "change" member only when it
// carries a change, and a "newly_silenced" member (the lines the change put
// under it) only when that change is widened or covers-added-lines. A report
// judged by a policy has "violations" too, after "errors": {"rule",
// "message", "suppression" (its index in "ignores"), "tool", "path", "line",
// "column"} each. With threads > 1, a long list of suppressions is laid out
// by that many threads at once; the bytes are the same.
std::error_code render_json(const model::Report& report, util::Writer& out,
                            unsigned threads = 1);

}  // namespace hushtally::report
