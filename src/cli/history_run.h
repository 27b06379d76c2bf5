// The --history run: the suppressions of the tree at each commit of a
// stretch of history, read from git, in place of one scan of the tree.
#pragma once

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "report/human.h"
#include "util/writer.h"

namespace hushtally::cli {

// Reads the history `cli` names, prints each warning and each error once on
// `err` (an error names the newest commit it was seen at), and renders the
// points on `out` in the --format given. Returns failure when the history
// cannot be read, a file had an error at some point, or the report cannot
// be written (a closed pipe aside); success otherwise.
ExitStatus run_history(const Cli& cli, report::Styling styling,
                       util::Writer& out, util::Writer& err);

}  // namespace hushtally::cli
