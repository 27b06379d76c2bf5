// Change detection for --diff: runs git, reads what the change consists of
// (the changed files, their hunks, their previous contents), and selects
// and classifies the suppressions the change touched.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scan/discovery.h"
#include "scan/model.h"
#include "util/result.h"

namespace hushtally::diff {

enum class GitErrorKind : std::uint8_t {
  NotFound,
  Spawn,
  NotARepo,
  Failed,
  Unreadable,
};

// One failed git interaction; `message` is the text shown after
// "cannot diff: ".
struct GitError {
  GitErrorKind kind = GitErrorKind::Failed;
  std::string message;
};

// The hint line shown after the error, chosen by kind.
std::string_view hint_of(GitErrorKind kind);

// The handle every git run goes through.
struct GitRepo {
  scan::NativePath work_dir = ".";
  std::string program = "git";
};

// What the comparison is taken from, resolved once per run.
struct DiffBase {
  enum class Kind : std::uint8_t { Head, Unborn, Commit, Range };
  Kind kind = Kind::Head;
  std::string text;  // the revision for Commit, the range for Range

  // The revision argument every `git diff` receives: HEAD, --cached, the
  // commit or the range.
  std::string revision_arg() const;
};

// One record of the change list. Paths are relative to the directory git
// runs in.
struct ChangedFile {
  scan::NativePath path;
  std::optional<scan::NativePath> old_path;  // renames and copies
  std::optional<std::string> old_blob;       // absent for added files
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
  scan::NativePath path;  // the name before the change
  std::string text;       // valid UTF-8
};

struct FileDiff {
  std::vector<Hunk> hunks;
  std::optional<OldFile> old;
};

// Keyed by path text, the same text the file's suppressions carry.
using DiffMap = std::map<std::string, FileDiff, std::less<>>;

}  // namespace hushtally::diff
