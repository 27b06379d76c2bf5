// The process entry point and the run driver: parse the command line, decide
// color once, then take one run from paths to report and exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/diff_run.h"
#include "cli/run_error.h"
#include "diff.h"
#include "scan/discovery.h"
#include "scan/model.h"
#include "scan/pipeline.h"
#include "util/result.h"
#include "util/writer.h"

namespace hushtally::cli {

// The stages a run calls, the real ones by default; tests replace them to
// drive the driver from fixed inputs.
struct RunStages {
  std::function<
      util::Result<std::vector<scan::NativePath>, scan::DiscoverError>(
          const std::vector<scan::NativePath>&)>
      discover = scan::discover;
  std::function<scan::Report(const std::vector<scan::NativePath>&,
                             const std::vector<scan::Tool>&)>
      scan_files = scan::scan_files;
  std::function<util::Result<ChangedCollection, RunError>(
      const std::vector<scan::NativePath>&, const std::optional<std::string>&)>
      collect_changed = cli::collect_changed;
  std::function<void(scan::Report&, const diff::DiffMap&,
                     const std::vector<scan::Tool>&)>
      narrow_to_change = cli::narrow_to_change;
};

// One run: collect the files (walk, or the change in --diff mode), scan,
// narrow to the change, keep the kinds --only names, merge the early errors,
// print each error on `err`, render the report on `out`, and return the exit
// status: 2 on a fatal error, any error in the report, or a failed write of
// the report other than a closed pipe; else 1 with --fail-if-found and a
// reported suppression; else 0.
// Neither writer is closed.
int run(const Cli& cli, util::Writer& out, util::Writer& err,
        const RunStages& stages = {});

// Everything main() does; returns the exit status.
int main_entry(int argc, char** argv);

}  // namespace hushtally::cli
