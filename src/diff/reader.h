// What a change consists of, as git prints it: the records of the change
// list and the hunk headers of a zero-context diff, read strictly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "util/result.h"

namespace hushtally::diff {

// One record of the change list. Paths are relative to the directory git
// runs in.
struct ChangedFile {
  model::NativePath path;
  std::optional<model::NativePath> old_path;  // renames and copies
  std::optional<std::string> old_blob;        // absent for added files
};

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

struct OldFile {
  model::NativePath path;  // the name before the change
  std::string text;        // valid UTF-8
};

struct FileDiff {
  std::vector<Hunk> hunks;
  std::optional<OldFile> old;
};

// Keyed by path text, the same text the file's suppressions carry.
using DiffMap = std::map<std::string, FileDiff, std::less<>>;

// The change list: the records in git's order, and the texts (invalid
// sequences as U+FFFD) of the paths that are not valid UTF-8, which cannot
// be scanned.
struct ChangeList {
  std::vector<ChangedFile> files;
  std::vector<std::string> invalid_paths;
};

// Reads the output of `git diff --raw -z --abbrev=40`. Strict: any record
// of another shape fails with a description of what is wrong.
util::Result<ChangeList, std::string> read_change_list(std::string_view output);

// Reads the hunk headers of a zero-context `git diff` (decoded: valid
// UTF-8), in output order; every other line is ignored. Strict: a header of
// another shape, or a range that does not fit in 32 bits, fails with a
// description.
util::Result<std::vector<Hunk>, std::string> read_hunk_headers(
    std::string_view output);

}  // namespace hushtally::diff
