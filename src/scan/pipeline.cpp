#include "scan/pipeline.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "scan/language.h"
#include "scan/order.h"
#include "scan/paths.h"
#include "scan/source_text.h"
#include "util/file.h"

namespace hushtally::scan {
namespace {

using model::Language;
using model::Report;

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

void run_scanners(const std::vector<const tools::ToolInfo*>& tools,
                  const tools::SourceFile& file, Report& report) {
  for (const tools::ToolInfo* tool : tools) {
    if (!tool->languages.contains(file.language)) continue;
    tools::ScanResult found = tool->scanner->scan(file);
    append(report.ignores, std::move(found.suppressions));
    append(report.errors, std::move(found.problems));
  }
}

// Fills `file` for a new text, keeping the capacity of its strings and of
// its extraction.
void prepare(tools::SourceFile& file, std::string_view native_path,
             std::string_view text, Language language) {
  file.native_path.assign(native_path);
  file.path = path_text(native_path);
  file.text = text;
  file.language = language;
  comments::extract_into(text, language, file.extraction);
}

// The content of a file of a known language. A file without an extension
// is opened to read its shebang line, which sets `language`; it is read
// whole only when that names one, and skipped without a word (like any
// file of no language) when it does not or cannot be read.
std::optional<util::Result<std::string_view, util::FileError>> read_source(
    util::FileReader& reader, const model::NativePath& path,
    Language& language) {
  if (language != Language::other) return reader.read(path);
  if (!lacks_extension(path)) return std::nullopt;
  const auto head = reader.read_head(path, k_shebang_bytes);
  if (!head.ok()) return std::nullopt;
  language = language_of_shebang(head.value());
  if (language == Language::other) return std::nullopt;
  return reader.read_rest();
}

}  // namespace

Report scan_files(const std::vector<model::NativePath>& files,
                  const std::vector<model::Tool>& tools) {
  return scan_files_using(files, tools::select_tools(tools));
}

Report scan_files_using(const std::vector<model::NativePath>& files,
                        const std::vector<const tools::ToolInfo*>& tools) {
  Report report;
  util::FileReader reader;
  std::string decoded;
  tools::SourceFile file;
  for (const model::NativePath& path : files) {
    Language language = language_of(path);
    const auto content = read_source(reader, path, language);
    if (!content) continue;
    if (!content->ok()) {
      report.errors.push_back({path_text(path), describe(content->error())});
      continue;
    }
    const auto text = source_text(language, content->value(), decoded);
    if (!text) {
      report.errors.push_back(
          {path_text(path), "stream did not contain valid UTF-8"});
      continue;
    }
    ++report.files_scanned;
    prepare(file, path, *text, language);
    run_scanners(tools, file, report);
  }
  sort_report(report);
  return report;
}

tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text) {
  tools::SourceFile file;
  prepare(file, native_path, text, language_of(native_path, text));
  return file;
}

Report scan_source(const tools::SourceFile& file,
                   const std::vector<model::Tool>& tools) {
  Report report;
  if (file.language != Language::other) {
    run_scanners(tools::select_tools(tools), file, report);
  }
  sort_report(report);
  return report;
}

}  // namespace hushtally::scan
