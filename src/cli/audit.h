// The audit and policy steps of a run, between the scan and the report:
// the --exclude patterns, the baseline read before the scan and settled
// after it (--baseline, --write-baseline), and the --stats totals in place
// of the listing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/configuration.h"
#include "cli/run_error.h"
#include "model/suppression.h"
#include "report/human.h"
#include "scan/baseline.h"
#include "util/date.h"
#include "util/gitignore.h"
#include "util/result.h"
#include "util/writer.h"

namespace hushtally::cli {

// The --exclude patterns, in the order given.
util::IgnoreList exclude_patterns(const Cli& cli);

// The day expiry dates are judged against: --as-of, else today in UTC.
util::CivilDate judging_day(const Cli& cli);

// The --baseline file's entries, or those of `held` when given; nothing
// without the option. A file that cannot be read or parsed is a fatal
// error: the run must not go on as if the baseline were empty.
util::Result<std::optional<std::vector<scan::BaselineEntry>>, RunError>
read_baseline(const Cli& cli, const std::optional<HeldBaseline>& held = {});

// Drops from the report what the baseline holds and writes --write-baseline:
// without --baseline every reported suppression, which then leaves the
// report; with it, the entries that still match. `whole` is what the
// report's suppressions were chosen from (the report itself outside --diff).
// Returns the number of stale entries when it is known (with a baseline,
// outside --diff), and notes a written file on `err`. A scan with errors
// writes no baseline, since it would miss their suppressions.
util::Result<std::optional<std::uint64_t>, RunError> settle_baseline(
    const Cli& cli,
    const std::optional<std::vector<scan::BaselineEntry>>& baseline,
    std::span<const model::Suppression> whole, model::Report& report,
    util::Writer& err);

// Writes the --stats totals of the report in the format --format names,
// with expiry judged on `today`.
std::error_code render_stats(const Cli& cli, report::Styling styling,
                             const model::Report& report,
                             std::optional<std::uint64_t> stale,
                             util::CivilDate today, util::Writer& out);

}  // namespace hushtally::cli
