#include "cli/run.h"

#include <unistd.h>

#include <csignal>
#include <exception>
#include <span>
#include <utility>

#include "cli/audit.h"
#include "cli/configuration.h"
#include "cli/history_run.h"
#include "cli/run_error.h"
#include "cli/source_texts.h"
#include "cli/step_summary.h"
#include "cli/styling.h"
#include "policy/judge.h"
#include "report/checkstyle.h"
#include "report/findings.h"
#include "report/github.h"
#include "report/gitlab.h"
#include "report/human.h"
#include "report/json.h"
#include "report/markdown.h"
#include "report/rdjsonl.h"
#include "report/sarif.h"
#include "scan/exclude.h"
#include "scan/filter.h"
#include "scan/order.h"
#include "util/color.h"
#include "util/phases.h"
#include "util/threads.h"

namespace hushtally::cli {
namespace {

// How many scan threads this run uses.
unsigned thread_count(const Cli& cli) {
  return cli.threads ? *cli.threads : util::available_cores();
}

// The report of the walk, or of the change with its map in --diff mode.
struct Scanned {
  model::Report report;
  std::vector<model::ScanError> early_errors;
  std::optional<diff::DiffMap> diff_map;  // --diff mode only
};

tools::ConfigFiles configs_of(const Cli& cli) {
  return cli.no_config_suppressions ? tools::ConfigFiles::skip
                                    : tools::ConfigFiles::read;
}

tools::Selection selection_of(const Cli& cli) {
  return {cli.tools, cli.categories, configs_of(cli)};
}

util::Result<Scanned, RunError> scan(const Cli& cli, const LoadedConfig& config,
                                     const RunStages& stages) {
  const unsigned threads = thread_count(cli);
  scan::WalkFilters filters{
      cli.hidden ? util::Hidden::walk : util::Hidden::skip,
      exclude_patterns(cli), configs_of(cli)};
  if (!cli.diff) {
    auto found =
        stages.scan_walk(cli.paths, filters, selection_of(cli), threads);
    if (!found.ok()) return util::fail(run_error_of(found.error()));
    return Scanned{std::move(found.value()), {}, std::nullopt};
  }
  // The gate leaves out what the walk would, so both judge the same files.
  auto changed = stages.collect_changed(cli.paths, cli.diff_base, filters,
                                        config.repo ? &*config.repo : nullptr);
  if (!changed.ok()) return util::fail(run_error_of(changed.error()));
  diff::ChangedCollection& collection = changed.value();
  std::erase_if(collection.early_errors, [&](const model::ScanError& error) {
    return scan::is_excluded(cli.paths, error.path, filters.exclude);
  });
  return Scanned{
      stages.scan_files(collection.files, selection_of(cli), threads),
      std::move(collection.early_errors), std::move(collection.diff_map)};
}

// One line per error, whatever its path holds. Flushed at once, so the
// lines come before the report on a shared terminal.
void write_error_lines(const model::Report& report, util::Writer& err) {
  std::string line;
  for (const model::ScanError& error : report.errors) {
    line = "hushtally: error: ";
    util::append_line_safe(line, error.path);
    line += ": ";
    util::append_line_safe(line, error.message);
    line += '\n';
    if (err.write(line)) break;
  }
  (void)err.flush();
}

bool names_host_paths(Format format) {
  switch (format) {
    case Format::human:
    case Format::json:
    case Format::csv:
    case Format::svg:
      return false;
    case Format::markdown:
    case Format::sarif:
    case Format::gitlab:
    case Format::github:
    case Format::rdjsonl:
    case Format::checkstyle:
      return true;
  }
  return false;
}

bool fingerprints(Format format) {
  return format == Format::sarif || format == Format::gitlab;
}

report::MarkdownOptions markdown_options(const Cli& cli,
                                         const LoadedConfig& config,
                                         const report::Locations& locations) {
  return report::MarkdownOptions{cli.github_repo, cli.github_sha,
                                 cli.max_entries, locations,
                                 config.change_note};
}

// The job summary of --format github. A summary that cannot be written
// costs the run nothing but a warning: the annotations are the report.
report::JobSummary write_step_summary(const Cli& cli,
                                      const LoadedConfig& config,
                                      const model::Report& report,
                                      const report::Locations& locations,
                                      const report::SourceTexts& sources,
                                      util::Writer& err) {
  const std::optional<std::string> path = step_summary_path();
  if (!path) return report::JobSummary::none;
  const std::string body =
      report::markdown_body(report, markdown_options(cli, config, locations),
                            sources, report::code_host_base_from_environment());
  if (const auto problem = append_step_summary(*path, body)) {
    std::string line = "hushtally: warning: cannot write the job summary to ";
    util::append_line_safe(line, *path);
    line += ": ";
    line += *problem;
    line += '\n';
    (void)err.write(line);
    (void)err.flush();
    return report::JobSummary::none;
  }
  return report::JobSummary::written;
}

std::error_code render(const Cli& cli, const LoadedConfig& config,
                       report::Styling styling, const model::Report& report,
                       const report::SourceTexts& sources, util::Writer& out,
                       util::Writer& err, const RunStages& stages) {
  const report::Locations locations =
      names_host_paths(cli.format) ? stages.locations() : report::Locations();
  switch (cli.format) {
    case Format::human:
      return report::render_human(report, out, err, styling, thread_count(cli));
    case Format::json:
      return report::render_json(report, out, thread_count(cli));
    case Format::markdown:
      return report::render_markdown(
          report, markdown_options(cli, config, locations), sources, out);
    case Format::sarif:
      return report::render_sarif(report, locations, out);
    case Format::gitlab:
      return report::render_gitlab(report, locations, out);
    case Format::github:
      return report::render_github(
          report, locations,
          write_step_summary(cli, config, report, locations, sources, err),
          out);
    case Format::rdjsonl:
      return report::render_rdjsonl(report, locations, sources, out);
    case Format::checkstyle:
      return report::render_checkstyle(report, locations, out);
    // The command line takes these with --history only.
    case Format::csv:
    case Format::svg:
      break;
  }
  return {};
}

ExitStatus exit_status(const Cli& cli, const model::Report& report) {
  if (!report.errors.empty()) return ExitStatus::failure;
  if (cli.fail_if_found && !report.ignores.empty()) return ExitStatus::found;
  if (cli.fail_if_violations && !report.violations.empty()) {
    return ExitStatus::found;
  }
  return ExitStatus::success;
}

// The policy of a run with a configuration file, and what it is judged
// against.
struct Judging {
  std::span<const policy::Rule> rules;
  std::optional<policy::PathFrame> frame;
  policy::Tallies whole;
};

Judging judging_for(const LoadedConfig& loaded) {
  Judging judging;
  if (!loaded.file || loaded.config.rules.empty()) return judging;
  judging.rules = loaded.config.rules;
  // An unreadable directory leaves every path off the file's directory.
  judging.frame.emplace(current_directory().value_or("."),
                        loaded.file->directory);
  return judging;
}

// What the max rules count: the whole walk. In --diff mode that is a walk
// of its own, made only for a policy that counts.
std::optional<RunError> count_whole(const Cli& cli, const RunStages& stages,
                                    const model::Report& scanned,
                                    Judging& judging) {
  if (!judging.frame || !policy::counts_anything(judging.rules)) {
    return std::nullopt;
  }
  if (!cli.diff) {
    // A report neither a baseline nor --only narrows is the whole scan,
    // which the rules count as they judge it.
    if (cli.baseline || !cli.only.empty()) {
      judging.whole =
          policy::tally(judging.rules, scanned.ignores, *judging.frame);
    }
    return std::nullopt;
  }
  const scan::WalkFilters filters{
      cli.hidden ? util::Hidden::walk : util::Hidden::skip,
      exclude_patterns(cli), configs_of(cli)};
  auto walked = stages.scan_walk(cli.paths, filters, selection_of(cli),
                                 thread_count(cli));
  if (!walked.ok()) return run_error_of(walked.error());
  judging.whole =
      policy::tally(judging.rules, walked.value().ignores, *judging.frame);
  return std::nullopt;
}

void write_note(const std::optional<std::string>& note, util::Writer& err) {
  if (!note) return;
  std::string line = "hushtally: note: ";
  util::append_line_safe(line, *note);
  line += '\n';
  (void)err.write(line);
  (void)err.flush();
}

}  // namespace

ExitStatus run(const Cli& typed, report::Styling styling, util::Writer& out,
               util::Writer& err, const RunStages& stages) {
  util::PhaseTimer::start();
  auto loaded = stages.load_config(typed);
  if (!loaded.ok()) return report_fatal(loaded.error(), err);
  auto applied = apply_config(typed, loaded.value());
  if (!applied.ok()) return report_fatal(applied.error(), err);
  const Cli& cli = applied.value();
  const LoadedConfig& config = loaded.value();
  util::PhaseTimer::note("configuration");
  if (cli.print_config) {
    const std::error_code error = print_config(typed, cli, config, out);
    if (error && error != std::errc::broken_pipe) {
      (void)err.write("hushtally: cannot write report: " +
                      util::describe_os_error(error) + "\n");
      (void)err.flush();
      return ExitStatus::failure;
    }
    return ExitStatus::success;
  }
  // A history takes the file's tools and hidden; its totals know no
  // policy.
  if (cli.history) return run_history(cli, styling, out, err);
  const util::CivilDate today = judging_day(cli);
  // The file's baseline comes with it from the revision it was read from.
  auto baseline =
      read_baseline(cli, typed.baseline ? std::nullopt : config.baseline);
  if (!baseline.ok()) return report_fatal(baseline.error(), err);
  auto scanned = scan(cli, config, stages);
  if (!scanned.ok()) return report_fatal(scanned.error(), err);
  Scanned& input = scanned.value();
  model::Report& report = input.report;
  Judging judging = judging_for(config);
  if (auto error = count_whole(cli, stages, report, judging)) {
    return report_fatal(*error, err);
  }
  if (input.diff_map) {
    diff::scan_held_texts(report, *input.diff_map, selection_of(cli));
  }
  // Before the change narrows the report, so a --diff run numbers identical
  // suppressions as a full scan does.
  if (fingerprints(cli.format)) report::number_occurrences(report.ignores);
  // A baseline is matched against the changed files whole: what the change
  // did not touch takes its entries first.
  model::Report unnarrowed;
  if (input.diff_map && baseline.value()) unnarrowed.ignores = report.ignores;
  if (input.diff_map) {
    stages.narrow_to_change(report, *input.diff_map, selection_of(cli),
                            cli.diff_covered ? diff::CoveredLines::report
                                             : diff::CoveredLines::skip);
  }
  scan::keep_kinds(report, cli.only, today);
  scan::keep_kinds(unnarrowed, cli.only, today);
  if (!input.early_errors.empty()) {
    for (model::ScanError& error : input.early_errors) {
      report.errors.push_back(std::move(error));
    }
    scan::sort_report(report);
  }
  if (!report.errors.empty()) write_error_lines(report, err);
  auto stale = settle_baseline(
      cli, baseline.value(),
      input.diff_map ? unnarrowed.ignores : report.ignores, report, err);
  if (!stale.ok()) return report_fatal(stale.error(), err);
  util::PhaseTimer::note("filter");
  if (judging.frame) {
    policy::judge(judging.rules, report, judging.whole, *judging.frame, today);
    util::PhaseTimer::note("policy");
  }
  write_note(config.change_note, err);
  // Excerpts show the text that was scanned.
  const FileTexts files;
  const std::optional<ChangeTexts> change =
      input.diff_map ? std::optional<ChangeTexts>(*input.diff_map)
                     : std::nullopt;
  const report::SourceTexts& sources =
      change ? static_cast<const report::SourceTexts&>(*change) : files;
  const std::error_code error =
      cli.stats
          ? render_stats(cli, styling, report, stale.value(), today, out)
          : render(cli, config, styling, report, sources, out, err, stages);
  util::PhaseTimer::note("render");
  util::PhaseTimer::print(err);
  if (error && error != std::errc::broken_pipe) {
    (void)err.write("hushtally: cannot write report: " +
                    util::describe_os_error(error) + "\n");
    (void)err.flush();
    return ExitStatus::failure;
  }
  return exit_status(cli, report);
}

int main_entry(int argc, char** argv) {
  // A reader that goes away must show up as EPIPE from write(), which the
  // driver treats as the end of the report, not as a fatal signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    const std::vector<std::string> args(argc > 0 ? argv + 1 : argv,
                                        argv + argc);
    const ParseOutcome outcome = parse_command_line(args);
    if (const auto* early = std::get_if<EarlyExit>(&outcome)) {
      util::FdWriter stream(early->stream == Stream::out ? STDOUT_FILENO
                                                         : STDERR_FILENO);
      (void)stream.write(early->text);
      (void)stream.flush();
      return code_of(early->status);
    }
    const Cli& cli = std::get<Cli>(outcome);
    // Only a styled report needs an escape sequence to pass; otherwise none
    // does, so data in the report cannot drive the terminal.
    const report::Styling styling = styling_for(cli);
    const util::Escapes escapes = styling == report::Styling::colored
                                      ? util::Escapes::pass
                                      : util::Escapes::strip;
    util::FdWriter stdout_fd(STDOUT_FILENO);
    util::FdWriter stderr_fd(STDERR_FILENO);
    util::ColorWriter out(stdout_fd, escapes);
    util::ColorWriter err(stderr_fd, escapes);
    return code_of(run(cli, styling, out, err));
  } catch (const std::exception& e) {
    util::FdWriter err(STDERR_FILENO);
    (void)err.write(std::string("hushtally: ") + e.what() + "\n");
    return code_of(ExitStatus::failure);
  }
}

}  // namespace hushtally::cli
