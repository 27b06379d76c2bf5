// What a change consists of, as git prints it: one `git diff --raw -z -p`
// output (the records of the change list, then a zero-context patch whose
// sections are matched to the records) and the blobs of one
// `git cat-file --batch`. Both are read strictly and can be fed piece by
// piece as git prints them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/language.h"
#include "util/result.h"

namespace hushtally::diff {

struct LineRange {
  std::uint32_t start = 1;
  std::uint32_t end = 1;  // inclusive, start <= end
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

struct Hunk {
  std::optional<LineRange> old_lines;  // absent: only added lines
  std::optional<LineRange> new_lines;  // absent: only removed lines
  friend bool operator==(const Hunk&, const Hunk&) = default;
};

// What the new side of a record is, from its mode.
enum class NewEntry : std::uint8_t {
  none,          // 000000: the change deleted it
  regular_file,  // 100644 or 100755
  other,         // a link, a submodule, anything else
};

// One record of the change list with the hunks of its patch section. Paths
// are relative to the directory git runs in, as git printed them.
struct ChangedFile {
  model::NativePath path;
  std::optional<model::NativePath> old_path;  // renames (and copies)
  std::optional<std::string> old_blob;        // absent for added files
  // Absent when git printed zeros: the content is the work tree's, or
  // there is none.
  std::optional<std::string> new_blob{};
  NewEntry new_entry = NewEntry::regular_file;
  std::vector<Hunk> hunks{};  // in output order
};

// The change: the records in git's order, and the texts (invalid sequences
// as U+FFFD) of the paths that are not valid UTF-8, which cannot be scanned.
struct ChangeList {
  std::vector<ChangedFile> files;
  std::vector<std::string> invalid_paths;
};

struct OldFile {
  model::NativePath path;  // the name before the change
  std::string text;        // valid UTF-8
};

}  // namespace hushtally::diff

namespace hushtally::configs {
class OtherFiles;
}  // namespace hushtally::configs

namespace hushtally::diff {

// What the change did to one file it kept.
struct FileDiff {
  std::vector<Hunk> hunks;
  std::optional<OldFile> old;
  // The new content when it came from git rather than the work tree (the
  // end of a range, or a file a sparse checkout leaves out): what is
  // scanned and shown. Absent: the file on disk.
  std::optional<std::string> new_text{};
  // Where a configuration's bases are read from, for the previous version
  // and for a new one from git: the same revision's tree, never the disk.
  std::shared_ptr<const configs::OtherFiles> old_files{};
  std::shared_ptr<const configs::OtherFiles> new_files{};
};

// Keyed by the path as git printed it. Only valid UTF-8 paths without a
// leading "./" get here, so the key is also the path text the file's
// suppressions carry, and two files never share an entry.
using DiffMap = std::map<model::NativePath, FileDiff, std::less<>>;

// Reads `git diff --raw -z -p --unified=0` output as it arrives. The patch
// must be one git printed with `core.quotePath` on and the prefixes a/ and
// b/: each section is found by the `diff --git` line its record gives, and
// each hunk's line counts are checked against its lines, so no section or
// hunk can be taken for another. Fails with a description of the first
// thing of another shape.
class ChangeReader {
 public:
  void feed(std::string_view piece);
  util::Result<ChangeList, std::string> finish();

 private:
  struct Record {
    ChangedFile file;
    std::optional<std::string> invalid_path;
  };
  enum class Phase : std::uint8_t { records, patch };
  enum class Place : std::uint8_t { before_sections, section_header, hunks };

  void read_records(bool at_end);
  void read_record_header(std::string_view field);
  void start_patch(std::string_view rest);
  void read_lines(std::string_view piece);
  void read_line(std::string_view line);
  void start_section(std::string_view line);
  void read_hunk_line(std::string_view line);
  void fail(std::string detail);
  void fail_without_path();

  Phase phase_ = Phase::records;
  std::string pending_;  // unread record bytes, or the start of a line
  std::vector<Record> records_;
  int paths_wanted_ = 0;  // path fields the last record header still needs
  std::string last_header_;
  std::optional<std::string> error_;

  std::unordered_map<std::string, std::size_t> sections_;  // line -> record
  Place place_ = Place::before_sections;
  std::optional<std::size_t> section_;  // its record; none: not scanned
  std::string hunk_header_;
  std::uint64_t old_left_ = 0;  // lines the current hunk has yet to show
  std::uint64_t new_left_ = 0;
};

// The whole output at once.
util::Result<ChangeList, std::string> read_change(std::string_view output);

// One hunk header line ("@@ -a,b +c,d @@ context"), or the detail of why it
// is not one.
util::Result<Hunk, std::string> read_hunk_header(std::string_view line);

// `name` with `prefix` as git writes it on a `diff --git` line when
// core.quotePath is on: as it is, or in double quotes with C escapes when a
// byte is a control character, '"', '\', DEL or beyond ASCII.
std::string quoted_name(std::string_view prefix, std::string_view name);

// Reads `git cat-file --batch` output as it arrives: one object per request,
// in request order; nothing for an object git lacks or that is not a blob.
class BlobReader {
 public:
  // Each object read: its place in the requests, and its content.
  using Sink = std::function<void(std::size_t, std::optional<std::string>)>;

  explicit BlobReader(std::size_t requested) : requested_(requested) {}
  // Hands each object to `sink` as soon as it is read, instead of keeping
  // it: finish() then gives an empty list.
  BlobReader(std::size_t requested, Sink sink)
      : requested_(requested), sink_(std::move(sink)) {}
  void feed(std::string_view piece);
  util::Result<std::vector<std::optional<std::string>>, std::string> finish();

 private:
  void read_header();
  void complete();

  std::size_t requested_;
  Sink sink_;
  std::size_t read_ = 0;  // objects read whole
  std::vector<std::optional<std::string>> blobs_;
  std::string header_;  // the header line read so far
  std::uint64_t content_left_ = 0;
  bool keep_ = false;  // the object is a blob
  bool in_content_ = false;
  bool want_newline_ = false;
  std::optional<std::string> error_;
};

}  // namespace hushtally::diff
