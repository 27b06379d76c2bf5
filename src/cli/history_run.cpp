#include "cli/history_run.h"

#include <string>

#include "cli/audit.h"
#include "cli/run_error.h"
#include "history/chart.h"
#include "history/history.h"
#include "history/render.h"
#include "util/color.h"
#include "util/threads.h"

namespace hushtally::cli {
namespace {

history::HistoryOptions options_of(const Cli& cli) {
  history::HistoryOptions options;
  options.spec = *cli.history;
  options.every = cli.history_every;
  options.cache_directory = cli.history_cache;
  options.paths = cli.paths;
  const tools::ConfigFiles configs = cli.no_config_suppressions
                                         ? tools::ConfigFiles::skip
                                         : tools::ConfigFiles::read;
  options.filters =
      scan::WalkFilters{cli.hidden ? util::Hidden::walk : util::Hidden::skip,
                        exclude_patterns(cli), configs};
  options.tally.selection = {cli.tools, cli.categories, configs};
  options.tally.only = cli.only;
  options.tally.today = judging_day(cli);
  options.tally.roots.assign(cli.paths.begin(), cli.paths.end());
  options.tally.depth = cli.stats_depth;
  options.tally.limit = cli.stats_limit;
  // Only the JSON format lists each commit's rules, directories and files.
  options.tally.rows = cli.format == Format::json;
  options.threads = cli.threads ? *cli.threads : util::available_cores();
  return options;
}

// Each error once, however many points had it: what a full scan of the
// newest commit that had it would print, and how many points had it.
void write_notes(const history::HistoryReport& history, util::Writer& err) {
  std::string text;
  for (const std::string& warning : history.warnings) {
    text += "hushtally: warning: ";
    util::append_line_safe(text, warning);
    text += '\n';
  }
  for (const history::SeenError& error : history.errors) {
    text += "hushtally: error: ";
    util::append_line_safe(text, error.path);
    text += ": ";
    util::append_line_safe(text, error.message);
    text += " (at " + std::to_string(error.points) + " of " +
            std::to_string(history.points.size()) + " commits, the newest " +
            history::short_id(error.newest) + ")\n";
  }
  if (text.empty()) return;
  (void)err.write(text);
  (void)err.flush();
}

std::error_code render(const Cli& cli, const history::HistoryReport& history,
                       report::Styling styling, util::Writer& out) {
  switch (cli.format) {
    case Format::json:
      return history::render_history_json(history, out);
    case Format::csv: {
      std::vector<model::Tool> selected;
      for (const tools::ToolInfo* tool :
           tools::select_tools({cli.tools, cli.categories})) {
        selected.push_back(tool->id);
      }
      return history::render_history_csv(history, selected, out);
    }
    case Format::markdown:
      return history::render_history_markdown(history, cli.stats_limit, out);
    case Format::svg:
      return history::render_history_svg(history, out);
    case Format::human:
    // The command line refuses the formats for code hosts with --history.
    case Format::sarif:
    case Format::gitlab:
    case Format::github:
    case Format::rdjsonl:
    case Format::checkstyle:
      break;
  }
  return history::render_history_human(history, out, styling);
}

}  // namespace

ExitStatus run_history(const Cli& cli, report::Styling styling,
                       util::Writer& out, util::Writer& err) {
  auto read = history::read_suppression_history(options_of(cli));
  if (!read.ok()) {
    return report_fatal(RunError{HistoryError{std::move(read.error())}}, err);
  }
  const history::HistoryReport& history = read.value();
  write_notes(history, err);
  const std::error_code error = render(cli, history, styling, out);
  if (error && error != std::errc::broken_pipe) {
    (void)err.write("hushtally: cannot write report: " +
                    util::describe_os_error(error) + "\n");
    (void)err.flush();
    return ExitStatus::failure;
  }
  return history.errors.empty() ? ExitStatus::success : ExitStatus::failure;
}

}  // namespace hushtally::cli
