// Turns a list of files into a report: each file of a known language is read
// once, validated as UTF-8 once (or decoded once, for a Python file that
// declares another encoding), lexed once, and handed to every applicable
// scanner. A file that cannot be read becomes a ScanError and the scan goes
// on. With several threads, workers scan files while the walk goes on; the
// report is the same, byte for byte, as one thread's.
#pragma once

#include <fcntl.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configs/reader.h"
#include "model/language.h"
#include "model/suppression.h"
#include "scan/discovery.h"
#include "tools/registry.h"
#include "tools/scanner.h"
#include "util/result.h"

namespace hushtally::configs {
struct ConfigFileKind;
}  // namespace hushtally::configs

namespace hushtally::scan {

// A file to scan. While the feed's callback runs, `dirfd` may be the
// directory it was found in, open, and `name` its name there: opening it so
// spares the kernel a walk of the whole path. Otherwise `name` is empty and
// the path is opened as it is.
struct FoundFile {
  model::NativePath path;
  int dirfd = AT_FDCWD;
  std::string_view name = {};
};

// Calls its argument with every file to scan, in scan order; an error ends
// the feed, and the scan with it.
using FileFeed = std::function<std::optional<DiscoverError>(
    const std::function<void(FoundFile&&)>&)>;

// Scans what `feed` gives with the tools listed, whose scanners run on each
// file in list order where the tool applies; the report comes back sorted.
// With threads > 1 that many workers scan while the feed goes on, at most a
// bounded number of files ahead of them; threads == 1 scans on the calling
// thread. Files whose name gives no language are never opened, but for a
// file without an extension, whose first bytes are read for a shebang line
// and which is read whole only when that names a language; only regular
// files are read (anything else is an error, never a blocked read).
// Unless `configs` says to skip them, the tools' configuration files among
// them (configs/table.h) are read by their readers too.
util::Result<model::Report, DiscoverError> scan_feed(
    const FileFeed& feed, const std::vector<const tools::ToolInfo*>& tools,
    unsigned threads, tools::ConfigFiles configs = tools::ConfigFiles::read);

// Scans `files` in order with the tools `selection` asks for.
model::Report scan_files(const std::vector<model::NativePath>& files,
                         const tools::Selection& selection,
                         unsigned threads = 1);

// The same with the tools given; scan_files passes the table's selection.
model::Report scan_files_using(
    const std::vector<model::NativePath>& files,
    const std::vector<const tools::ToolInfo*>& tools, unsigned threads = 1,
    tools::ConfigFiles configs = tools::ConfigFiles::read);

// Walks `paths` as discover does and scans what it finds while it walks:
// with one path, `threads` threads read its directories and scan the files
// they find there; with several, the files are listed first. Fails as
// discover fails; nothing scanned by then is reported. The report is the
// same, byte for byte, whatever the number of threads.
util::Result<model::Report, DiscoverError> scan_walk(
    const std::vector<model::NativePath>& paths, const WalkFilters& filters,
    const tools::Selection& selection, unsigned threads);

// The comments the tools that read `language` can act on: what the scan
// records of each file.
comments::CommentFilter comment_filter(
    const std::vector<const tools::ToolInfo*>& tools, model::Language language);

// The comments all of `tools` can act on.
comments::CommentFilter comment_filter(
    const std::vector<const tools::ToolInfo*>& tools);

// The tools of `tools` that scan a part in `part` of a file in `host`
// (tools::reads_part), in order.
std::vector<const tools::ToolInfo*> reading_part(
    const std::vector<const tools::ToolInfo*>& tools, model::Language host,
    model::Language part);

// Scans texts that were read some other way (the blobs of a git history,
// say) as scan_files scans the files it reads, one after another, reusing
// its buffers and comment filters from one text to the next. A text whose
// path names a tool's configuration file is read by its reader too, unless
// `configs` says to skip them.
class TextScanner {
 public:
  // `root`: the directory a walk started from, within which a
  // configuration file's bases are followed (empty: the current directory).
  explicit TextScanner(const std::vector<const tools::ToolInfo*>& tools,
                       tools::ConfigFiles configs = tools::ConfigFiles::read,
                       std::string_view root = {});

  // Whether the text of a file at `native_path` is read as a tool's
  // configuration file: it must be read whole although its name may give
  // no language.
  bool reads_as_config(std::string_view native_path) const;

  // Scans `bytes`, the content of the file at `native_path`, in `language`;
  // other takes it from the head of a path without an extension (a shebang
  // line, a mode line, a declaration).
  // Nothing of a text of no language is recorded; one that is not text
  // (see source_text) is an error. Counts a text it scans in
  // files_scanned.
  void scan(std::string_view native_path, std::string_view bytes,
            model::Language language, model::Report& into);

  // The same for a text read as the configuration file `kind` by the tools
  // of `reading`, whatever its path names and whatever stands beside it
  // on disk: for a file of a commit's tree, whose caller knows which tools
  // read it there. It stands alone: no base it names is read.
  void scan_config(std::string_view native_path, std::string_view bytes,
                   model::Language language,
                   const configs::ConfigFileKind& kind,
                   const configs::ToolMask& reading, model::Report& into);

  // The tool whose scanner reported each of the errors the last scan
  // added, in their order; an error of the text itself has none.
  const std::vector<model::Tool>& problem_tools() const {
    return problem_tools_;
  }

 private:
  // What a text of one language needs: the comments to record, and the
  // tools to run. Made when the first such text comes, so the work per
  // text stays the same however many rows the tool table has.
  struct Plan {
    comments::CommentFilter filter;
    std::vector<const tools::ToolInfo*> tools;
  };
  const Plan& plan_of(model::Language language);
  // `reading` nothing: the tools of `configs_` that read it where it is.
  void scan_as(std::string_view native_path, std::string_view bytes,
               model::Language language, const configs::ConfigFileKind* kind,
               const configs::ToolMask* reading, model::Report& into);
  // The plan for the parts in `part` of a text in `host`.
  const Plan& part_plan_of(model::Language host, model::Language part);
  struct PartPlan {
    model::Language host;
    model::Language part;
    Plan plan;
  };

  const std::vector<const tools::ToolInfo*>& tools_;
  configs::ToolMask configs_;  // empty when configuration files are skipped
  std::string root_;
  std::string decoded_;  // a Python file's text in its declared encoding
  tools::SourceFile file_;
  tools::SourceFile part_;  // the part of file_ being scanned
  std::vector<model::Tool> problem_tools_;
  std::array<std::optional<Plan>,
             static_cast<std::size_t>(model::Language::other) + 1>
      plans_;
  std::deque<PartPlan> part_plans_;  // few: stable references suffice
};

// Builds the SourceFile for `text`, which must be valid UTF-8 and outlive
// the result; a native path without an extension takes its language from
// the text's shebang line. With a filter its extraction holds only what the
// filter keeps. A notebook's extraction is empty: scan_source takes its
// code out of the JSON.
tools::SourceFile make_source_file(
    std::string_view native_path, std::string_view text,
    const comments::CommentFilter* filter = nullptr);

// The sorted report for one file already read, by the tools `selection`
// asks for, its configuration settings too when it is a tool's
// configuration file; nothing else when the file's language is other. A
// notebook's suppressions are placed in the notebook, and a text that is
// none is an error of the report. A configuration's bases are read from
// `others`; with none, the text stands alone (one from git, or from no
// file at all) and no other file is read.
model::Report scan_source(const tools::SourceFile& file,
                          const tools::Selection& selection,
                          const configs::OtherFiles* others = nullptr);

}  // namespace hushtally::scan
