#include "cli/diff_run.h"

#include <filesystem>
#include <system_error>

#include "scan/changed.h"

namespace hushtally::cli {
namespace {

bool any_new_lines(const std::vector<diff::Hunk>& hunks) {
  for (const diff::Hunk& hunk : hunks) {
    if (hunk.new_lines) return true;
  }
  return false;
}

// Read as the walk reads a tree: regular files only, never through a link.
// A change can add a link to any file on the machine, and its lines would
// end up in the report's excerpts.
bool is_regular_file(const scan::NativePath& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() ==
         std::filesystem::file_type::regular;
}

}  // namespace

util::Result<ChangedCollection, RunError> collect_changed(
    const std::vector<scan::NativePath>& paths,
    const std::optional<std::string>& diff_base) {
  auto opened = diff::GitRepo::open(".", diff_base);
  if (!opened.ok()) return util::fail<RunError>(DiffError{opened.error()});
  const diff::GitRepo& repo = opened.value().repo;
  const diff::DiffBase& base = opened.value().base;

  auto list = diff::changed_files(repo, base);
  if (!list.ok()) return util::fail<RunError>(DiffError{list.error()});

  ChangedCollection collection;
  for (std::string& path : list.value().invalid_paths) {
    collection.early_errors.push_back(scan::ScanError{
        std::move(path), "path is not valid UTF-8, so it cannot be scanned"});
  }

  auto selected = scan::select_changed(paths, list.value().files);
  if (!selected.ok()) {
    return util::fail<RunError>(
        ReadError{selected.error().path, selected.error().message});
  }

  for (const diff::ChangedFile& file : selected.value()) {
    // Deleted by the change, a link or a special file, or nothing any tool
    // reads: no git run for it.
    if (!is_regular_file(file.path)) continue;
    if (scan::language_of(file.path) == scan::Language::Other) continue;
    auto file_hunks = diff::hunks(repo, base, file);
    if (!file_hunks.ok()) {
      return util::fail<RunError>(DiffError{file_hunks.error()});
    }
    if (!any_new_lines(file_hunks.value())) continue;
    collection.diff_map.insert_or_assign(
        scan::path_text(file.path),
        diff::FileDiff{std::move(file_hunks.value()),
                       diff::old_file(repo, file)});
    collection.files.push_back(file.path);
  }
  return collection;
}

void narrow_to_change(scan::Report& report, const diff::DiffMap& diff_map,
                      const std::vector<scan::Tool>& tools) {
  diff::retain_touching(report.ignores, diff_map);
  diff::classify(report.ignores, diff_map, tools);
}

}  // namespace hushtally::cli
