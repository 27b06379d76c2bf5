// The GitLab Code Quality report: the suppressions as a JSON array of
// findings, which merge requests show on their diff. Never colored.
#pragma once

#include <system_error>

#include "model/suppression.h"
#include "report/locations.h"
#include "util/writer.h"

namespace hushtally::report {

// Writes one `info` finding per suppression in report order (the empty
// array for none), each followed by a `major` one named after each policy
// rule it breaks, in the two-space JSON layout, a final newline, and
// flushes; returns the first write failure. Fingerprints ignore the line, so
// a suppression that moves stays the same finding. Paths are relative to
// the repository root as `locations` gives it. Scan errors have no place in
// the format; the driver prints them on standard error.
std::error_code render_gitlab(const model::Report& report,
                              const Locations& locations, util::Writer& out);

}  // namespace hushtally::report
