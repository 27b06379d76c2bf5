// The GitHub job summary: with --format github, the markdown report is also
// appended to the file GITHUB_STEP_SUMMARY names, where the run's page shows
// it under the job.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/writer.h"

namespace hushtally::cli {

// GitHub refuses a step's summary above 1 MiB (and then shows none of it).
inline constexpr std::size_t k_step_summary_limit = 1024 * 1024;

// Appends `markdown` to the regular file at `path` (created when missing,
// never followed through a FIFO or device) unless the file would then pass
// k_step_summary_limit. Returns why it did not, as the text of a warning;
// nothing when it wrote.
std::optional<std::string> append_step_summary(std::string_view path,
                                               std::string_view markdown);

// The summary file GITHUB_STEP_SUMMARY names; nothing when it is unset or
// empty.
std::optional<std::string> step_summary_path();

}  // namespace hushtally::cli
