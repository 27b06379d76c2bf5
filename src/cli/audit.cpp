#include "cli/audit.h"

#include <string>
#include <utility>

#include "report/stats.h"
#include "util/color.h"

namespace hushtally::cli {

// Joins the patterns into one ignore-file text, so "build/" and "*.md" become "build/\n*.md\n".
// This relies on the command line refusing a value with a line break, which would otherwise split
// into two patterns.
util::IgnoreList exclude_patterns(const Cli& cli) {
  std::string text;
  for (const std::string& pattern : cli.exclude) {
    text += pattern;
    text += '\n';
  }
  return util::IgnoreList::parse(text);
}

util::CivilDate judging_day(const Cli& cli) {
  return cli.as_of ? *cli.as_of : util::today_utc();
}

util::Result<std::optional<std::vector<scan::BaselineEntry>>, RunError>
read_baseline(const Cli& cli, const std::optional<HeldBaseline>& held) {
  if (!cli.baseline) return std::optional<std::vector<scan::BaselineEntry>>();
  auto loaded = held ? scan::parse_baseline(held->text)
                     : scan::load_baseline(*cli.baseline);
  if (!loaded.ok()) {
    return util::fail(RunError{BaselineError{BaselineError::Step::read,
                                             held ? held->shown : *cli.baseline,
                                             std::move(loaded.error())}});
  }
  return std::optional(std::move(loaded.value()));
}

util::Result<std::optional<std::uint64_t>, RunError> settle_baseline(
    const Cli& cli,
    const std::optional<std::vector<scan::BaselineEntry>>& baseline,
    std::span<const model::Suppression> whole, model::Report& report,
    util::Writer& err) {
  std::optional<std::uint64_t> stale;
  std::vector<scan::BaselineEntry> held;
  if (baseline) {
    scan::BaselineOutcome outcome =
        scan::apply_baseline(report.ignores, whole, *baseline);
    // A change shows only some files; the entries of the others cannot be
    // told stale.
    if (!cli.diff) stale = outcome.stale;
    held = std::move(outcome.held);
  } else if (cli.write_baseline) {
    for (const model::Suppression& s : report.ignores) {
      held.push_back(scan::baseline_entry_of(s));
    }
    // These entries were just made from the report itself, so none can be stale.
    stale = 0;
  }
  if (!cli.write_baseline) return stale;

  const std::string& path = *cli.write_baseline;
  if (!report.errors.empty()) {
    return util::fail(RunError{
        BaselineError{BaselineError::Step::incomplete, path,
                      "the scan had " + std::to_string(report.errors.size()) +
                          (report.errors.size() == 1 ? " error" : " errors")}});
  }
  // Counted before the move below, after which `held` no longer has a dependable size.
  const std::size_t written = held.size();
  if (auto error = scan::save_baseline(path, std::move(held))) {
    return util::fail(RunError{
        BaselineError{BaselineError::Step::write, path, std::move(*error)}});
  }
  // The report is now taken against the baseline just written, which holds
  // everything it listed unless --baseline kept new ones out.
  if (!baseline) report.ignores.clear();
  // The results of writing this note are discarded, so a failure to print it does not fail a run
  // whose baseline is already saved.
  std::string note =
      "hushtally: wrote " + std::to_string(written) +
      (written == 1 ? " baseline entry to " : " baseline entries to ");
  util::append_line_safe(note, path);
  // With one entry kept and two stale, the note ends in "(2 stale entries dropped)"; a count of
  // zero adds nothing.
  if (stale && *stale > 0) {
    note += " (" + std::to_string(*stale) +
            (*stale == 1 ? " stale entry dropped)" : " stale entries dropped)");
  }
  note += '\n';
  (void)err.write(note);
  (void)err.flush();
  return stale;
}

std::error_code render_stats(const Cli& cli, report::Styling styling,
                             const model::Report& report,
                             std::optional<std::uint64_t> stale,
                             util::CivilDate today, util::Writer& out) {
  report::StatsOptions options;
  options.roots.assign(cli.paths.begin(), cli.paths.end());
  options.depth = cli.stats_depth;
  options.today = today;
  options.stale = stale;
  options.diff = cli.diff;
  options.covered = cli.diff_covered;
  const report::Stats stats = report::tally_report(report, options);
  switch (cli.format) {
    case Format::human:
      return report::render_stats_human(stats, cli.stats_limit, out, styling);
    case Format::markdown:
      return report::render_stats_markdown(stats, cli.stats_limit, out);
    case Format::json:
    // The command line refuses --stats with the formats for code hosts.
    case Format::sarif:
    case Format::gitlab:
    case Format::github:
    case Format::rdjsonl:
    case Format::checkstyle:
    // And those of totals over time without --history.
    case Format::csv:
    case Format::svg:
      return report::render_stats_json(stats, out);
  }
  return {};
}

}  // namespace hushtally::cli
