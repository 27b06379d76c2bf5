#include "scan/pipeline.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "configs/table.h"
#include "scan/language.h"
#include "scan/notebook.h"
#include "scan/order.h"
#include "scan/paths.h"
#include "scan/source_text.h"
#include "util/file.h"
#include "util/phases.h"
#include "util/queue.h"
#include "util/text.h"

namespace hushtally::scan {
namespace {

using model::Language;
using model::Report;

// Files travel to the workers in batches: one hand-over per file cost a
// context switch each, more than scanning a small file does.
constexpr std::size_t k_batch_files = 64;
// How many batches the feed may queue per worker before it waits.
constexpr std::size_t k_queue_per_worker = 4;

template <typename T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  // Taken whole when it is the first: a file of millions of directives
  // would otherwise hold its records twice while they are copied over.
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()),
            std::make_move_iterator(from.end()));
}

// The tools of `tools` that read `language`, in order.
std::vector<const tools::ToolInfo*> applying(
    const std::vector<const tools::ToolInfo*>& tools, Language language) {
  std::vector<const tools::ToolInfo*> found;
  for (const tools::ToolInfo* tool : tools) {
    if (tool->languages.contains(language)) found.push_back(tool);
  }
  return found;
}

// Runs every tool of `tools`, all of which read the file's language. With
// `problem_tools`, notes there the tool of each problem it adds.
void run_scanners(const std::vector<const tools::ToolInfo*>& tools,
                  const tools::SourceFile& file, Report& report,
                  std::vector<model::Tool>* problem_tools = nullptr) {
  for (const tools::ToolInfo* tool : tools) {
    tools::ScanResult found = tool->scanner->scan(file);
    append(report.ignores, std::move(found.suppressions));
    if (problem_tools != nullptr) {
      problem_tools->insert(problem_tools->end(), found.problems.size(),
                            tool->id);
    }
    append(report.errors, std::move(found.problems));
  }
}

// Reads `text` as the configuration file `kind` describes for the tools of
// `reading`, into `report`; `root` is the scan's root, for the readers that
// follow a file's references inside the tree.
void read_config_for(const configs::ConfigFileKind& kind,
                     std::string_view native_path,
                     const model::SharedPath& path, std::string_view text,
                     const configs::ToolMask& reading, Report& report,
                     std::string_view root, const configs::OtherFiles* others) {
  if (reading.empty()) return;
  tools::ScanResult found = kind.read(
      configs::ConfigText{native_path, path, text, root, others}, reading);
  append(report.ignores, std::move(found.suppressions));
  append(report.errors, std::move(found.problems));
}

// The same for the tools of `wanted` that read it where it is on disk.
void read_config(const configs::ConfigFileKind& kind,
                 std::string_view native_path, const model::SharedPath& path,
                 std::string_view text, const configs::ToolMask& wanted,
                 Report& report, std::string_view root,
                 const configs::OtherFiles* others) {
  // Which sibling wins is asked where the text came from: a revision's
  // tree, or none for a text that stands alone.
  const configs::ToolMask reading =
      others == &configs::disk_files()
          ? configs::tools_reading(kind, native_path, wanted)
          : configs::tools_reading(kind, wanted, [&](std::string_view winner) {
              if (others == nullptr) return false;
              const std::string sibling =
                  configs::absolute_path(configs::joined_path(
                      configs::directory_of(native_path), winner));
              return others->read(sibling, nullptr) !=
                     configs::OtherFiles::Found::missing;
            });
  read_config_for(kind, native_path, path, text, reading, report, root, others);
}

// Fills `file` for a new text, keeping the capacity of its strings and of
// its extraction; with a filter, only the comments it keeps are recorded.
void prepare(tools::SourceFile& file, std::string_view native_path,
             std::string_view text, Language language,
             const comments::CommentFilter* filter = nullptr) {
  file.native_path.assign(native_path);
  file.path = path_text(native_path);
  file.new_text(text);
  file.part = {};
  file.language = language;
  file.holds_raw_words.reset();
  comments::extract_into(text, language, file.extraction, filter);
}

// Fills `into` for one part of `file`, as prepare does for a file: the
// same paths and text, the part's language and its records.
void prepare_part(tools::SourceFile& into, const tools::SourceFile& file,
                  const comments::Part& part,
                  const comments::CommentFilter* filter) {
  into.native_path.assign(file.native_path);
  into.path = file.path;
  into.new_text(file.text);
  into.part = file.text.substr(part.offset, part.size);
  into.language = part.language;
  comments::extract_part(file.text, part, into.extraction, filter);
}

// Scans each part of `file` (prepared) with the tools `plan_of(part)`
// gives, reusing `into`.
template <typename PlanOf>
void scan_parts(const tools::SourceFile& file, tools::SourceFile& into,
                Report& report, std::vector<model::Tool>* problem_tools,
                PlanOf plan_of) {
  for (const comments::Part& part : file.extraction.parts) {
    const auto [filter, listed] = plan_of(part.language);
    const std::vector<const tools::ToolInfo*>& tools = listed.get();
    if (tools.empty()) continue;
    prepare_part(into, file, part, filter);
    run_scanners(tools, into, report, problem_tools);
  }
}

// Runs `tools` over the code of the notebook `json` and places what they
// find in the notebook; a text that is no notebook is an error of the file.
// False for that error.
bool scan_notebook(const std::vector<const tools::ToolInfo*>& tools,
                   tools::SourceFile& file, std::string_view native_path,
                   std::string_view json, const comments::CommentFilter* filter,
                   Report& report,
                   std::vector<model::Tool>* problem_tools = nullptr) {
  const auto book = Notebook::read(json);
  if (!book.ok()) {
    report.errors.push_back(
        {path_text(native_path), "not a valid notebook: " + book.error()});
    return false;
  }
  prepare(file, native_path, book.value().script(), Language::notebook, filter);
  const std::size_t first = report.ignores.size();
  run_scanners(tools, file, report, problem_tools);
  for (std::size_t i = first; i < report.ignores.size(); ++i) {
    book.value().place(report.ignores[i]);
  }
  return true;
}

// The content of a file of a known language. A file without an extension
// is opened to read its head (a shebang line, a mode line, a declaration),
// which sets `language`; it is read whole only when that names one, and skipped
// without a word (like any file of no language) when it does not or cannot be
// read. The file is opened as `name` in `dirfd`, or as `path` when `name` is
// empty.
std::optional<util::Result<std::string_view, util::FileError>> read_source(
    util::FileReader& reader, const model::NativePath& path, int dirfd,
    std::string_view name, Language& language, bool whole) {
  const std::string_view open_as = name.empty() ? std::string_view(path) : name;
  if (language != Language::other || whole) {
    return reader.read(open_as, util::Follow::yes, dirfd);
  }
  if (!lacks_extension(path)) return std::nullopt;
  const auto head =
      reader.read_head(open_as, k_shebang_bytes, util::Follow::yes, dirfd);
  if (!head.ok()) return std::nullopt;
  language = language_of_head(head.value());
  if (language == Language::other) return std::nullopt;
  return reader.read_rest();
}

}  // namespace

std::vector<const tools::ToolInfo*> reading_part(
    const std::vector<const tools::ToolInfo*>& tools, Language host,
    Language part) {
  std::vector<const tools::ToolInfo*> found;
  for (const tools::ToolInfo* tool : tools) {
    if (tools::reads_part(*tool, host, part)) found.push_back(tool);
  }
  return found;
}

comments::CommentFilter comment_filter(
    const std::vector<const tools::ToolInfo*>& tools, Language language) {
  return comment_filter(applying(tools, language));
}

comments::CommentFilter comment_filter(
    const std::vector<const tools::ToolInfo*>& tools) {
  std::vector<std::string_view> keywords;
  // The words without which a text has nothing for any of these tools;
  // none when some tool gives none, and no word at all when there is no
  // tool.
  std::vector<std::string_view> signs;
  bool signed_by_all = true;
  for (const tools::ToolInfo* tool : tools) {
    keywords.insert(keywords.end(), tool->keywords.begin(),
                    tool->keywords.end());
    signs.insert(signs.end(), tool->keywords.begin(), tool->keywords.end());
    signs.insert(signs.end(), tool->text_words.begin(), tool->text_words.end());
    signed_by_all =
        signed_by_all && (!tool->keywords.empty() || !tool->text_words.empty());
  }
  if (!signed_by_all) return comments::CommentFilter(keywords);
  return comments::CommentFilter(keywords, signs);
}

namespace {

// Scans one file after another into a report, reusing its read buffer and
// its extraction: one thread's share of a scan.
class FileScanner {
 public:
  FileScanner(const std::vector<const tools::ToolInfo*>& tools,
              tools::ConfigFiles configs, std::string_view root = {})
      : text_(tools, configs, root) {}

  // Opens the file as `name` in `dirfd` when a name is given (see
  // FoundFile).
  void scan(const model::NativePath& path, Report& into, int dirfd = AT_FDCWD,
            std::string_view name = {}) {
    Language language = language_of(path);
    const auto content = read_source(reader_, path, dirfd, name, language,
                                     text_.reads_as_config(path));
    if (!content) return;
    if (!content->ok()) {
      into.errors.push_back({path_text(path), describe(content->error())});
      return;
    }
    text_.scan(path, content->value(), language, into);
  }

 private:
  util::FileReader reader_;
  TextScanner text_;
};

// Where one file's records end in its worker's report.
struct Chunk {
  std::size_t index = 0;  // the file's place in the feed
  std::size_t ignores_end = 0;
  std::size_t errors_end = 0;
};

struct WorkerOutput {
  Report report;
  std::vector<Chunk> chunks;  // of the files that added records, in order
};

// Consecutive files of the feed, the first at `first`.
struct Batch {
  std::size_t first = 0;
  std::vector<model::NativePath> files;
};

// Takes batches off the queue until it is closed and drained.
void work(util::BoundedQueue<Batch>& queue,
          const std::vector<const tools::ToolInfo*>& tools,
          tools::ConfigFiles configs, WorkerOutput& output) {
  FileScanner scanner(tools, configs);
  while (std::optional<Batch> batch = queue.pop()) {
    std::size_t index = batch->first;
    for (const model::NativePath& path : batch->files) {
      const std::size_t ignores = output.report.ignores.size();
      const std::size_t errors = output.report.errors.size();
      scanner.scan(path, output.report);
      // Most files add nothing, and need no place in the merge.
      if (output.report.ignores.size() != ignores ||
          output.report.errors.size() != errors) {
        output.chunks.push_back(
            {index, output.report.ignores.size(), output.report.errors.size()});
      }
      ++index;
    }
  }
}

// A worker's list taken whole when no other worker found anything of the
// kind: the common case, and the one that spares a copy of a huge report.
template <typename T>
bool take_alone(std::vector<WorkerOutput>& outputs,
                std::vector<T> Report::*list, Report& report) {
  WorkerOutput* only = nullptr;
  for (WorkerOutput& output : outputs) {
    if ((output.report.*list).empty()) continue;
    if (only != nullptr) return false;
    only = &output;
  }
  if (only != nullptr) report.*list = std::move(only->report.*list);
  return true;
}

// Joins the workers' reports in feed order, which is the order one thread
// would have produced: the sort that follows then leaves equal records
// (files whose path texts coincide) as one thread would.
Report merge(std::vector<WorkerOutput>& outputs) {
  struct Piece {
    std::size_t index;
    WorkerOutput* output;
    std::size_t ignores_begin;
    std::size_t ignores_end;
    std::size_t errors_begin;
    std::size_t errors_end;
  };
  std::vector<Piece> pieces;
  for (WorkerOutput& output : outputs) {
    std::size_t ignores = 0;
    std::size_t errors = 0;
    for (const Chunk& chunk : output.chunks) {
      if (chunk.ignores_end > ignores || chunk.errors_end > errors) {
        pieces.push_back({chunk.index, &output, ignores, chunk.ignores_end,
                          errors, chunk.errors_end});
      }
      ignores = chunk.ignores_end;
      errors = chunk.errors_end;
    }
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.index < b.index; });
  Report report;
  for (const WorkerOutput& output : outputs) {
    report.files_scanned += output.report.files_scanned;
  }
  const bool ignores_taken = take_alone(outputs, &Report::ignores, report);
  const bool errors_taken = take_alone(outputs, &Report::errors, report);
  std::size_t ignores_total = 0;
  std::size_t errors_total = 0;
  for (const WorkerOutput& output : outputs) {
    ignores_total += output.report.ignores.size();
    errors_total += output.report.errors.size();
  }
  if (!ignores_taken) report.ignores.reserve(ignores_total);
  if (!errors_taken) report.errors.reserve(errors_total);
  for (const Piece& piece : pieces) {
    auto& ignores = piece.output->report.ignores;
    auto& errors = piece.output->report.errors;
    if (!ignores_taken) {
      report.ignores.insert(
          report.ignores.end(),
          std::make_move_iterator(ignores.begin() + static_cast<std::ptrdiff_t>(
                                                        piece.ignores_begin)),
          std::make_move_iterator(ignores.begin() + static_cast<std::ptrdiff_t>(
                                                        piece.ignores_end)));
    }
    if (!errors_taken) {
      report.errors.insert(
          report.errors.end(),
          std::make_move_iterator(
              errors.begin() + static_cast<std::ptrdiff_t>(piece.errors_begin)),
          std::make_move_iterator(
              errors.begin() + static_cast<std::ptrdiff_t>(piece.errors_end)));
    }
  }
  return report;
}

util::Result<Report, DiscoverError> scan_on_this_thread(
    const FileFeed& feed, const std::vector<const tools::ToolInfo*>& tools,
    tools::ConfigFiles configs) {
  Report report;
  FileScanner scanner(tools, configs);
  const std::optional<DiscoverError> error = feed([&](FoundFile&& found) {
    scanner.scan(found.path, report, found.dirfd, found.name);
  });
  if (error) return util::fail(*error);
  return report;
}

util::Result<Report, DiscoverError> scan_on_workers(
    const FileFeed& feed, const std::vector<const tools::ToolInfo*>& tools,
    unsigned threads, tools::ConfigFiles configs) {
  util::BoundedQueue<Batch> queue(threads * k_queue_per_worker);
  std::vector<WorkerOutput> outputs(threads);
  std::exception_ptr failure;
  std::mutex failure_mutex;
  const auto fail_with = [&](std::exception_ptr caught) {
    {
      const std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::move(caught);
    }
    // Nothing more will be taken off the queue or put on it.
    queue.close();
  };
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      try {
        work(queue, tools, configs, outputs[i]);
      } catch (...) {
        fail_with(std::current_exception());
      }
    });
  }
  std::optional<DiscoverError> error;
  try {
    Batch batch;
    std::size_t index = 0;
    // The walk's directories are closed by the time a worker opens a file,
    // so workers open files by their paths.
    error = feed([&](FoundFile&& found) {
      batch.files.push_back(std::move(found.path));
      if (batch.files.size() < k_batch_files) return;
      (void)queue.push(std::exchange(batch, Batch{index += k_batch_files, {}}));
    });
    if (!error && !batch.files.empty()) (void)queue.push(std::move(batch));
  } catch (...) {
    fail_with(std::current_exception());
  }
  queue.close();
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  if (error) return util::fail(*error);
  return merge(outputs);
}

}  // namespace

util::Result<Report, DiscoverError> scan_feed(
    const FileFeed& feed, const std::vector<const tools::ToolInfo*>& tools,
    unsigned threads, tools::ConfigFiles configs) {
  auto scanned = threads <= 1 ? scan_on_this_thread(feed, tools, configs)
                              : scan_on_workers(feed, tools, threads, configs);
  if (scanned.ok()) sort_report(scanned.value());
  return scanned;
}

Report scan_files(const std::vector<model::NativePath>& files,
                  const tools::Selection& selection, unsigned threads) {
  return scan_files_using(files, tools::select_tools(selection), threads,
                          selection.configs);
}

Report scan_files_using(const std::vector<model::NativePath>& files,
                        const std::vector<const tools::ToolInfo*>& tools,
                        unsigned threads, tools::ConfigFiles configs) {
  const FileFeed feed = [&files](const auto& each) {
    for (const model::NativePath& path : files) each(FoundFile{path});
    return std::optional<DiscoverError>();
  };
  return std::move(scan_feed(feed, tools, threads, configs).value());
}

namespace {

// One thread's share of a walk's scan.
struct WalkOutput {
  RecordBlocks<model::Suppression> ignores;
  Report report;  // the errors, and the current file's records
  // The native path of each error's file, for the order of equal errors.
  std::vector<model::NativePath> error_paths;
  // The native paths of the files whose path text replaced bytes of their
  // names, by the text their records share: only those can have the path
  // text of another file.
  std::unordered_map<const std::string*, model::NativePath> lossy;
};

// The order one thread's scan leaves the records in: the report's order,
// and the walk's order (the component order of the native paths) among
// equal records of different files; records of one file keep their order.
class WalkOrder {
 public:
  WalkOrder(bool dot_prefixed, const std::vector<WalkOutput>& outputs)
      : dot_prefixed_(dot_prefixed), outputs_(outputs) {}

  bool operator()(const model::Suppression& a,
                  const model::Suppression& b) const {
    return compare(a, b) < 0;
  }
  // Negative, zero or positive: the merge asks once, not both ways.
  int compare(const model::Suppression& a, const model::Suppression& b) const {
    if (const int c = compare_suppressions(a, b); c != 0) return c;
    if (a.path.same_text(b.path)) return 0;
    return compare_path_components(native(a.path.str()), native(b.path.str()));
  }

 private:
  model::NativePath native(const std::string& text) const {
    for (const WalkOutput& output : outputs_) {
      const auto found = output.lossy.find(&text);
      if (found != output.lossy.end()) return found->second;
    }
    // Every native path of one walk starts with the root as given: the
    // text lost a leading "./" of it, if any, and nothing else.
    return dot_prefixed_ ? "./" + text : text;
  }

  bool dot_prefixed_;
  const std::vector<WalkOutput>& outputs_;
};

// The threads' reports as one, in the order one thread's would have.
Report join_outputs(std::vector<WalkOutput>& outputs, bool dot_prefixed) {
  util::PhaseTimer::note("walk and scan");
  Report report;
  std::vector<RecordBlocks<model::Suppression>> lists;
  lists.reserve(outputs.size());
  for (WalkOutput& output : outputs) {
    lists.push_back(std::move(output.ignores));
    report.files_scanned += output.report.files_scanned;
  }
  report.ignores =
      merge_blocks(lists, WalkOrder(dot_prefixed, outputs), outputs.size());
  // Errors are few: sorted together, equal ones in the walk's order.
  struct Located {
    model::ScanError error;
    model::NativePath path;
  };
  std::vector<Located> errors;
  for (WalkOutput& output : outputs) {
    for (std::size_t i = 0; i < output.report.errors.size(); ++i) {
      errors.push_back({std::move(output.report.errors[i]),
                        std::move(output.error_paths[i])});
    }
  }
  std::stable_sort(errors.begin(), errors.end(),
                   [](const Located& a, const Located& b) {
                     if (scan_error_less(a.error, b.error)) return true;
                     if (scan_error_less(b.error, a.error)) return false;
                     return compare_path_components(a.path, b.path) < 0;
                   });
  report.errors.reserve(errors.size());
  for (Located& located : errors) {
    report.errors.push_back(std::move(located.error));
  }
  util::PhaseTimer::note("sort and merge");
  return report;
}

// Scans the files below one root while its directories are walked, each
// on the thread that found it.
util::Result<Report, DiscoverError> scan_tree(
    const model::NativePath& root, const WalkFilters& filters,
    const std::vector<const tools::ToolInfo*>& tools, unsigned threads) {
  if (auto error = check_root(root)) return util::fail(std::move(*error));
  std::vector<WalkOutput> outputs(threads == 0 ? 1 : threads);
  std::vector<std::optional<FileScanner>> scanners(outputs.size());
  std::vector<util::WalkVisitor> visitors;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    visitors.emplace_back([&, i](const util::WalkEntry& entry) {
      if (entry.kind != util::EntryKind::file) return;
      if (!scanners[i]) scanners[i].emplace(tools, filters.configs, root);
      WalkOutput& output = outputs[i];
      Report& report = output.report;
      const model::NativePath path(entry.path);
      scanners[i]->scan(path, report, entry.dirfd, entry.name);
      output.error_paths.resize(report.errors.size(), path);
      if (report.ignores.empty()) return;
      if (!util::is_valid_utf8(path)) {
        output.lossy.emplace(&report.ignores.back().path.str(), path);
      }
      for (model::Suppression& found : report.ignores) {
        output.ignores.push(std::move(found));
      }
      report.ignores.clear();
    });
  }
  if (auto error = util::walk_parallel(root, walk_options(filters), visitors)) {
    return util::fail(
        DiscoverError{path_text(root), std::move(error->message)});
  }
  // The walk spells every path as the root with a separator after it.
  return join_outputs(outputs, root == "." || root.starts_with("./"));
}

}  // namespace

util::Result<Report, DiscoverError> scan_walk(
    const std::vector<model::NativePath>& paths, const WalkFilters& filters,
    const tools::Selection& selection, unsigned threads) {
  WalkFilters walked = filters;
  walked.configs = selection.configs;
  if (paths.size() == 1) {
    return scan_tree(paths.front(), walked, tools::select_tools(selection),
                     threads);
  }
  // Several roots may reach one file under one spelling, which is scanned
  // once: the list comes first.
  auto files = discover(paths, walked, threads);
  if (!files.ok()) return util::fail(std::move(files.error()));
  return scan_files(files.value(), selection, threads);
}

TextScanner::TextScanner(const std::vector<const tools::ToolInfo*>& tools,
                         tools::ConfigFiles configs, std::string_view root)
    : tools_(tools), root_(root) {
  if (configs == tools::ConfigFiles::read) configs_ = configs::mask_of(tools);
}

bool TextScanner::reads_as_config(std::string_view native_path) const {
  return !configs_.empty() && configs::config_kind_of(native_path) != nullptr;
}

void TextScanner::scan(std::string_view native_path, std::string_view bytes,
                       Language language, Report& into) {
  scan_as(native_path, bytes, language,
          configs_.empty() ? nullptr : configs::config_kind_of(native_path),
          nullptr, into);
}

void TextScanner::scan_config(std::string_view native_path,
                              std::string_view bytes, Language language,
                              const configs::ConfigFileKind& kind,
                              const configs::ToolMask& reading, Report& into) {
  scan_as(native_path, bytes, language, &kind, &reading, into);
}

void TextScanner::scan_as(std::string_view native_path, std::string_view bytes,
                          Language language,
                          const configs::ConfigFileKind* kind,
                          const configs::ToolMask* reading, Report& into) {
  problem_tools_.clear();
  if (language == Language::other) language = language_of(native_path, bytes);
  if (language == Language::other && kind == nullptr) return;
  const auto text = source_text(language, bytes, decoded_);
  if (!text) {
    into.errors.push_back(
        {path_text(native_path), "stream did not contain valid UTF-8"});
    return;
  }
  if (language == Language::notebook) {
    // No tool's configuration file is a notebook.
    const Plan& plan = plan_of(language);
    if (scan_notebook(plan.tools, file_, native_path, *text, &plan.filter, into,
                      &problem_tools_)) {
      ++into.files_scanned;
    }
    return;
  }
  ++into.files_scanned;
  if (language != Language::other) {
    const Plan& plan = plan_of(language);
    prepare(file_, native_path, *text, language, &plan.filter);
    run_scanners(plan.tools, file_, into, &problem_tools_);
    scan_parts(file_, part_, into, &problem_tools_, [&](Language part) {
      const Plan& of_part = part_plan_of(language, part);
      return std::pair(&of_part.filter, std::cref(of_part.tools));
    });
  } else {
    file_.path = path_text(native_path);
  }
  if (kind != nullptr && reading == nullptr) {
    read_config(*kind, native_path, file_.path, *text, configs_, into, root_,
                &configs::disk_files());
  } else if (kind != nullptr) {
    // A text of a commit's tree stands alone: the disk holds other files.
    read_config_for(*kind, native_path, file_.path, *text, *reading, into,
                    root_, nullptr);
  }
}

const TextScanner::Plan& TextScanner::plan_of(Language language) {
  std::optional<Plan>& made = plans_[static_cast<std::size_t>(language)];
  if (!made) {
    made.emplace(
        Plan{comment_filter(tools_, language), applying(tools_, language)});
  }
  return *made;
}

const TextScanner::Plan& TextScanner::part_plan_of(Language host,
                                                   Language part) {
  for (const PartPlan& made : part_plans_) {
    if (made.host == host && made.part == part) return made.plan;
  }
  std::vector<const tools::ToolInfo*> tools = reading_part(tools_, host, part);
  comments::CommentFilter filter = comment_filter(tools);
  part_plans_.push_back({host, part, {std::move(filter), std::move(tools)}});
  return part_plans_.back().plan;
}

tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text,
                                   const comments::CommentFilter* filter) {
  tools::SourceFile file;
  const Language language = language_of(native_path, text);
  // A notebook's JSON is no code: scan_source takes its cells out.
  prepare(file, native_path, language == Language::notebook ? "" : text,
          language, filter);
  file.new_text(text);
  return file;
}

Report scan_source(const tools::SourceFile& file,
                   const tools::Selection& selection,
                   const configs::OtherFiles* others) {
  Report report;
  const std::vector<const tools::ToolInfo*> selected =
      tools::select_tools(selection);
  if (file.language == Language::notebook) {
    tools::SourceFile code;
    (void)scan_notebook(applying(selected, file.language), code,
                        file.native_path, file.text, nullptr, report);
  } else if (file.language != Language::other) {
    run_scanners(applying(selected, file.language), file, report);
    tools::SourceFile part_file;
    std::vector<const tools::ToolInfo*> part_tools;
    scan_parts(file, part_file, report, nullptr, [&](Language part) {
      part_tools = reading_part(selected, file.language, part);
      return std::pair(static_cast<const comments::CommentFilter*>(nullptr),
                       std::cref(part_tools));
    });
  }
  if (selection.configs == tools::ConfigFiles::read) {
    if (const auto* kind = configs::config_kind_of(file.native_path)) {
      read_config(*kind, file.native_path, file.path, file.text,
                  configs::mask_of(selected), report, {}, others);
    }
  }
  sort_report(report);
  return report;
}

}  // namespace hushtally::scan
