// The GitHub Actions report: one workflow command per suppression, which the
// runner turns into an annotation on the pull request's diff. Never colored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "model/suppression.h"
#include "report/locations.h"
#include "util/writer.h"

namespace hushtally::report {

// GitHub shows at most this many annotations of each level in one step and
// drops the rest without a word.
inline constexpr std::size_t k_annotations_per_level = 10;

// Writes `::warning` for each unjustified suppression and `::notice` for
// each justified one, in report order, then `::error` for each broken
// policy rule (titled with its name, at its suppression) and each scan
// error, and flushes; returns the first write failure. Paths are relative to
// the repository root as `locations` gives it. When a level holds more than
// GitHub shows, only its first ones are written, and a last notice tells
// how many were left out and where to find them (it takes one of the
// notices' places): the job summary too when `summary` says one was
// written. Scanned text cannot start a command of its own: '%',
// CR and LF are escaped as the Actions toolkit does (':' and ',' too in
// properties), and other control characters become U+FFFD.
enum class JobSummary : std::uint8_t { none, written };
std::error_code render_github(const model::Report& report,
                              const Locations& locations, JobSummary summary,
                              util::Writer& out);

// `text` as a command's message: '%' as %25, CR as %0D, LF as %0A.
std::string escape_github_message(std::string_view text);

// `text` as a command's property value: as a message, and ':' as %3A and
// ',' as %2C.
std::string escape_github_property(std::string_view text);

}  // namespace hushtally::report
