// The process entry point and the run driver: parse the command line, decide
// styling once, then take one run from paths to report and exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/configuration.h"
#include "cli/exit_status.h"
#include "cli/locations.h"
#include "diff/collect.h"
#include "model/language.h"
#include "model/suppression.h"
#include "report/human.h"
#include "scan/discovery.h"
#include "scan/pipeline.h"
#include "util/result.h"
#include "util/writer.h"

namespace hushtally::cli {

// The stages a run calls, the real ones by default; tests replace them to
// drive the driver from fixed inputs.
struct RunStages {
  // Walk mode: the walk and the scan of what it finds, with the threads.
  std::function<util::Result<model::Report, scan::DiscoverError>(
      const std::vector<model::NativePath>&, const scan::WalkFilters&,
      const tools::Selection&, unsigned)>
      scan_walk = scan::scan_walk;
  // --diff mode: the scan of the changed files, with the threads.
  std::function<model::Report(const std::vector<model::NativePath>&,
                              const tools::Selection&, unsigned)>
      scan_files = [](const std::vector<model::NativePath>& files,
                      const tools::Selection& selection, unsigned threads) {
        return scan::scan_files(files, selection, threads);
      };
  // The change, in the repository the configuration was read from when it
  // was opened for that, or opened anew with --diff-base.
  std::function<util::Result<diff::ChangedCollection, diff::CollectError>(
      const std::vector<model::NativePath>&, const std::optional<std::string>&,
      const scan::WalkFilters&, const diff::OpenedRepo*)>
      collect_changed = [](const std::vector<model::NativePath>& paths,
                           const std::optional<std::string>& diff_base,
                           const scan::WalkFilters& filters,
                           const diff::OpenedRepo* opened) {
        return opened ? diff::collect_changed(paths, *opened, filters)
                      : diff::collect_changed(paths, diff_base, filters);
      };
  std::function<void(model::Report&, const diff::DiffMap&,
                     const tools::Selection&, diff::CoveredLines)>
      narrow_to_change = diff::narrow_to_change;
  // Where the run stands in a repository, for the host formats' paths.
  std::function<report::Locations()> locations = current_locations;
  // The configuration file the command line asks for.
  std::function<util::Result<LoadedConfig, RunError>(const Cli&)> load_config =
      cli::load_config;
};

// One run: read the configuration and lay its settings under the command
// line's (or print them, with --print-config), read the baseline, scan the
// files (the walk, or the change in
// --diff mode, both without what --exclude leaves out) with --threads
// workers (the available cores by default), narrow to the change, keep the
// kinds --only names, merge the early errors, print each error on `err`,
// drop what the baseline holds and write --write-baseline, judge what is
// left by the configuration's rules, render the report (or its --stats
// totals) on `out` with `styling`, and return the exit status: failure on a
// fatal error, any error in the report, or a failed write of the report
// other than a closed pipe; else found with --fail-if-found and a reported
// suppression, or with --fail-if-violations (or the configuration's gate)
// and a broken rule; else success.
// Neither writer is closed.
ExitStatus run(const Cli& cli, report::Styling styling, util::Writer& out,
               util::Writer& err, const RunStages& stages = {});

// Everything main() does; returns the exit status.
int main_entry(int argc, char** argv);

}  // namespace hushtally::cli
