// The Checkstyle report: the XML that many linters write and many review
// tools read. Never colored.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "model/suppression.h"
#include "report/locations.h"
#include "util/writer.h"

namespace hushtally::report {

// Writes a Checkstyle 4.3 document: one <file> per run of suppressions in
// the same file, each an <error> with its line, column, severity (warning
// without a justification, info with one), message and source
// "hushtally.TOOL", followed by an "error" for each policy rule it breaks,
// with the source "hushtally.policy.RULE"; then one <file> per scan error with
// a severity "error" entry and no position. Flushes, and returns the first
// write failure. Paths are relative to the repository root as `locations` gives
// it.
std::error_code render_checkstyle(const model::Report& report,
                                  const Locations& locations,
                                  util::Writer& out);

// `text` as an XML attribute value: & < > " ' as entities, tab, LF and CR
// as character references (a parser would turn them into spaces), and the
// characters XML 1.0 cannot hold at all (other C0 controls, U+FFFE, U+FFFF)
// as U+FFFD, like the C1 controls and DEL.
std::string escape_xml_attribute(std::string_view text);

}  // namespace hushtally::report
