// The SARIF report: a SARIF 2.1.0 log with one run, for code-scanning
// services that annotate a pull request's diff. Never colored.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "model/suppression.h"
#include "report/locations.h"
#include "util/writer.h"

namespace hushtally::report {

inline constexpr std::string_view k_sarif_schema =
    "https://docs.oasis-open.org/sarif/sarif/v2.1.0/os/schemas/"
    "sarif-schema-2.1.0.json";

// The partialFingerprints key; its version changes with what goes into the
// value.
inline constexpr std::string_view k_fingerprint_key = "suppressionHash/v2";

// Writes the log in the two-space JSON layout, a final newline, and
// flushes; returns the first write failure. The driver has one rule per tool
// (id = the tool's name) and each suppression is one `note` result in report
// order, with a fingerprint that ignores its line. A report judged by a
// policy adds one rule per policy rule (id = its name, level `error`) and,
// after each suppression's result, an `error` result for each rule it
// breaks, at its place. A suppression that carries
// a change gets a baselineState: `new` when added, `updated` when its
// justification was edited, its reach widened or it covers added lines
// (the message says which). Scan errors become error notifications of the
// one invocation, which then did not execute successfully. Artifact URIs
// are relative to the repository root as `locations` gives it.
std::error_code render_sarif(const model::Report& report,
                             const Locations& locations, util::Writer& out);

// A path text as an artifact URI: percent-encoded, relative to %SRCROOT%,
// or a file:// URI with no base when the path is absolute.
struct ArtifactUri {
  std::string uri;
  bool relative = true;
};
ArtifactUri artifact_uri(std::string_view path);

}  // namespace hushtally::report
