#include "diff/collect.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include "configs/table.h"
#include "diff/classify.h"
#include "diff/select.h"
#include "scan/exclude.h"
#include "scan/language.h"
#include "scan/order.h"
#include "scan/paths.h"
#include "scan/pipeline.h"
#include "scan/reach.h"
#include "scan/source_text.h"
#include "util/text.h"

namespace hushtally::diff {
namespace {

// A revision's files, by absolute path below the current directory, as a
// configuration read from that revision finds its bases and the siblings
// that win over it: one `git cat-file --batch` per file asked for, which
// only a changed configuration file asks.
class RevisionFiles final : public configs::OtherFiles {
 public:
  RevisionFiles(GitRepo repo, std::string revision)
      : repo_(std::move(repo)),
        revision_(std::move(revision)),
        directory_(configs::absolute_path(repo_.work_dir)) {}

  Found read(const std::string& path, std::string* into) const override {
    if (!path.starts_with(directory_ + "/")) return Found::missing;
    // "./": relative to the directory git runs in, as the change's paths.
    auto blobs = read_blobs(
        repo_, {revision_ + ":./" + path.substr(directory_.size() + 1)});
    if (!blobs.ok()) return Found::unreadable;
    if (!blobs.value().front()) return Found::missing;
    if (into != nullptr) *into = std::move(*blobs.value().front());
    return Found::text;
  }

 private:
  GitRepo repo_;
  std::string revision_;  // "": the index
  std::string directory_;
};

// Where the content the change made is read from.
enum class Source : std::uint8_t { none, disk, git };

Source source_of(const DiffBase& base, const ChangedFile& file) {
  const bool in_git =
      file.new_entry == NewEntry::regular_file && file.new_blob.has_value();
  if (base.to) return in_git ? Source::git : Source::none;
  // Read as the walk reads a tree: regular files only, never through a
  // link. A change can add a link to any file on the machine, and its lines
  // would end up in the report's excerpts.
  std::error_code error;
  const std::filesystem::file_type type =
      std::filesystem::symlink_status(file.path, error).type();
  if (type == std::filesystem::file_type::regular) return Source::disk;
  // Missing from the work tree yet in the index: a sparse checkout left it
  // out, and git compared its content in the index. A file the change
  // deletes has no new blob.
  if (type == std::filesystem::file_type::not_found && in_git) {
    return Source::git;
  }
  return Source::none;
}

// The language of a changed file's new content, as far as its source
// tells before that is read: a file on disk without an extension is a
// script when its shebang says so; one read from git is decided once its
// content is read, and is `other` until then.
model::Language language_before_reading(const ChangedFile& file,
                                        Source source) {
  if (source == Source::disk) return scan::detect_language(file.path);
  return scan::language_of(file.path);
}

// Whether a changed file may hold anything a tool reads: source, or a
// tool's configuration file while those are read.
bool may_be_source(const ChangedFile& file, Source source,
                   model::Language language, tools::ConfigFiles configs) {
  return language != model::Language::other ||
         (source == Source::git && scan::lacks_extension(file.path)) ||
         (configs == tools::ConfigFiles::read &&
          configs::config_kind_of(file.path) != nullptr);
}

bool is_renamed(const ChangedFile& file) {
  return file.old_path && *file.old_path != file.path;
}

// A rename that takes a file from where the walk does not reach to where it
// does: whatever it held was never scanned before.
bool comes_into_view(const ChangedFile& file,
                     const std::vector<model::NativePath>& paths,
                     const scan::WalkFilters& filters) {
  return is_renamed(file) && scan::walk_reaches(paths, file.path, filters) &&
         !scan::walk_reaches(paths, *file.old_path, filters);
}

// Whether a rename may give the file another language, which its old
// content then decides: the names alone differ in what they say.
bool may_change_language(const ChangedFile& file) {
  return is_renamed(file) &&
         scan::language_of(*file.old_path) != scan::language_of(file.path);
}

Hunk whole_file() {
  return Hunk{std::nullopt, LineRange{1, util::k_u32_max}};
}

// `bytes` as the text the scan reads (a Python file decoded from the
// encoding it declares); nothing when they are not such text.
std::optional<std::string> as_source_text(std::string_view path,
                                          std::string bytes) {
  std::string decoded;
  const auto text =
      scan::source_text(scan::language_of(path, bytes), bytes, decoded);
  if (!text) return std::nullopt;
  if (text->data() == decoded.data()) return decoded;
  return bytes;
}

struct Kept {
  ChangedFile file;
  Source source = Source::disk;
  model::Language language = model::Language::other;  // language_before_reading
  std::optional<std::size_t> old_request;  // its place in the blob list
  std::optional<std::size_t> new_request;
};

// The previous version of a kept file, as the scan would have read it; none
// when it was not text of the new content's language (for `new_text` held
// from git, or else the language found on disk).
std::optional<OldFile> previous_version(
    const Kept& entry, std::string bytes,
    const std::optional<std::string>& new_text) {
  std::string old_path = entry.file.old_path.value_or(entry.file.path);
  const model::Language now =
      new_text ? scan::language_of(entry.file.path, *new_text) : entry.language;
  if (scan::language_of(old_path, bytes) != now) return std::nullopt;
  // Read as the scan reads the file now, so that a Python file in a
  // declared encoding compares with its previous text.
  auto text = as_source_text(old_path, std::move(bytes));
  if (!text) return std::nullopt;
  return OldFile{std::move(old_path), std::move(*text)};
}

// A work-tree file that a clean filter converts (Git LFS, say) is compared
// by git in its converted form, whose lines are not the file's: a
// .gitattributes the change adds could hide its lines that way. Nothing
// says which of the file's lines are new, so all of them are.
std::optional<GitError> widen_filtered(const GitRepo& repo,
                                       std::vector<Kept>& kept) {
  std::vector<std::string> paths;
  std::vector<Kept*> on_disk;
  for (Kept& entry : kept) {
    if (entry.source != Source::disk) continue;
    paths.push_back(entry.file.path);
    on_disk.push_back(&entry);
  }
  auto cleaned = cleaned_by_filter(repo, paths);
  if (!cleaned.ok()) return std::move(cleaned.error());
  for (std::size_t i = 0; i < on_disk.size(); ++i) {
    if (!cleaned.value()[i]) continue;
    on_disk[i]->file.hunks = {whole_file()};
  }
  return std::nullopt;
}

}  // namespace

util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths,
    const std::optional<std::string>& diff_base,
    const scan::WalkFilters& filters) {
  auto opened = GitRepo::open(".", diff_base);
  if (!opened.ok()) return util::fail<CollectError>(opened.error());
  return collect_changed(paths, opened.value(), filters);
}

util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths, const OpenedRepo& opened,
    const scan::WalkFilters& filters) {
  const GitRepo& repo = opened.repo;
  const DiffBase& base = opened.base;

  auto list = changed_files(repo, base);
  if (!list.ok()) return util::fail<CollectError>(list.error());

  ChangedCollection collection;
  for (std::string& path : list.value().invalid_paths) {
    collection.early_errors.push_back(model::ScanError{
        std::move(path), "path is not valid UTF-8, so it cannot be scanned"});
  }

  auto selected = select_changed(paths, std::move(list.value().files));
  if (!selected.ok()) return util::fail<CollectError>(selected.error());

  // Left out as the walk leaves it out, deleted by the change, a link or a
  // special file, nothing any tool reads, or no line changed: nothing of it
  // can be new. Removed lines count, as a removed line can end a region.
  std::vector<Kept> kept;
  std::vector<std::string> blob_ids;
  bool wants_new_content = false;
  for (ChangedFile& file : selected.value()) {
    if (scan::is_excluded(paths, file.path, filters.exclude)) continue;
    const Source source = source_of(base, file);
    if (source == Source::none) continue;
    const model::Language language = language_before_reading(file, source);
    if (!may_be_source(file, source, language, filters.configs)) continue;
    const bool into_view = comes_into_view(file, paths, filters);
    if (file.hunks.empty() && !into_view && !may_change_language(file)) {
      continue;
    }
    Kept entry{std::move(file), source, language, std::nullopt, std::nullopt};
    if (into_view) {
      entry.file.hunks = {whole_file()};
    } else if (entry.file.old_blob) {
      entry.old_request = blob_ids.size();
      blob_ids.push_back(*entry.file.old_blob);
    }
    if (source == Source::git) {
      entry.new_request = blob_ids.size();
      blob_ids.push_back(*entry.file.new_blob);
      wants_new_content = true;
    }
    kept.push_back(std::move(entry));
  }

  if (auto error = widen_filtered(repo, kept)) {
    return util::fail<CollectError>(std::move(*error));
  }

  auto blobs = read_blobs(repo, blob_ids);
  // Without its previous versions the change is still known, and every
  // suppression on a changed line is simply added; without its new content
  // it is not.
  if (!blobs.ok() && wants_new_content) {
    return util::fail<CollectError>(blobs.error());
  }
  const auto blob_at = [&blobs](const std::optional<std::size_t>& request)
      -> std::optional<std::string> {
    if (!request || !blobs.ok()) return std::nullopt;
    return std::move(blobs.value()[*request]);
  };

  const auto old_files = std::make_shared<RevisionFiles>(repo, base.from);
  // The end of a range, or else the index a sparse checkout reads from.
  const auto new_files =
      std::make_shared<RevisionFiles>(repo, base.to.value_or(""));
  for (Kept& entry : kept) {
    FileDiff diff;
    if (entry.source == Source::git) {
      diff.new_files = new_files;
      diff.new_text = blob_at(entry.new_request);
      if (!diff.new_text) {
        return util::fail<CollectError>(GitError{
            GitErrorKind::failed,
            "git has no content for " + util::quote_literal(entry.file.path) +
                ", which the change made (`git cat-file --batch` found "
                "none for " +
                *entry.file.new_blob + ")",
            std::nullopt});
      }
    } else {
      collection.files.push_back(entry.file.path);
    }
    if (auto bytes = blob_at(entry.old_request)) {
      diff.old = previous_version(entry, std::move(*bytes), diff.new_text);
      diff.old_files = old_files;
      if (!diff.old) entry.file.hunks = {whole_file()};
    }
    diff.hunks = std::move(entry.file.hunks);
    collection.diff_map.try_emplace(std::move(entry.file.path),
                                    std::move(diff));
  }
  return collection;
}

void scan_held_texts(model::Report& report, const DiffMap& diff_map,
                     const tools::Selection& selection) {
  bool scanned = false;
  std::string decoded;
  for (const auto& [path, diff] : diff_map) {
    if (!diff.new_text) continue;
    const model::Language language = scan::language_of(path, *diff.new_text);
    // A file without an extension whose content names no language.
    if (language == model::Language::other &&
        (selection.configs == tools::ConfigFiles::skip ||
         configs::config_kind_of(path) == nullptr)) {
      continue;
    }
    scanned = true;
    const auto text = scan::source_text(language, *diff.new_text, decoded);
    if (!text) {
      report.errors.push_back(
          {scan::path_text(path), "stream did not contain valid UTF-8"});
      continue;
    }
    ++report.files_scanned;
    const tools::SourceFile file = scan::make_source_file(path, *text);
    model::Report one =
        scan::scan_source(file, selection, diff.new_files.get());
    report.ignores.insert(report.ignores.end(),
                          std::make_move_iterator(one.ignores.begin()),
                          std::make_move_iterator(one.ignores.end()));
    report.errors.insert(report.errors.end(),
                         std::make_move_iterator(one.errors.begin()),
                         std::make_move_iterator(one.errors.end()));
  }
  if (scanned) scan::sort_report(report);
}

void narrow_to_change(model::Report& report, const DiffMap& diff_map,
                      const tools::Selection& selection, CoveredLines covered) {
  classify(report.ignores, diff_map, selection, covered);
}

}  // namespace hushtally::diff
