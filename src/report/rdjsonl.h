// The reviewdog report (rdjsonl): one diagnostic JSON object per line, for
// reviewdog to post on a pull request. Never colored.
#pragma once

#include <system_error>

#include "model/suppression.h"
#include "report/locations.h"
#include "report/source_texts.h"
#include "util/writer.h"

namespace hushtally::report {

// Writes one line per suppression in report order, then one per scan error
// (severity ERROR, no range), and flushes; returns the first write failure.
// A suppression is a WARNING without a justification and INFO with one,
// its code the rules joined with "," ("*" for all), its source "hushtally";
// each policy rule it breaks follows as an ERROR at the same place, its
// code the rule's name.
// Paths are relative to the repository root as `locations` gives it.
// reviewdog counts columns in UTF-8 bytes, so the column is measured on the
// line `sources` gives; it is left out when the line cannot be read or is
// shorter than the column (the file changed since the scan).
std::error_code render_rdjsonl(const model::Report& report,
                               const Locations& locations,
                               const SourceTexts& sources, util::Writer& out);

}  // namespace hushtally::report
