// A file's suppressions depend only on its content and its language, so a
// history scans each blob once per language it is read in: all of them
// read through one `git cat-file --batch` and scanned by a pool of workers
// while git goes on printing, each result kept for the whole run (and, with
// a BlobCache, across runs).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diff/git.h"
#include "model/language.h"
#include "model/suppression.h"
#include "util/date.h"
#include "util/result.h"

namespace hushtally::history {

// A blob as a file of one language class (see language_class): `other`
// takes the language from the content's head (a shebang line, a mode
// line, a declaration). A blob at a tool's configuration file's name is
// also read as that file, by the tools that read it where it stands (a
// file beside it may win for one): what it says depends on both.
struct BlobKey {
  std::string id;
  model::Language language = model::Language::other;
  // 1 + the row of configs::k_config_files the blob is read as; 0: none.
  std::uint16_t config = 0;
  // The tools of that row that read it, one bit per entry of its tools.
  std::uint32_t config_tools = 0;
  friend bool operator==(const BlobKey&, const BlobKey&) = default;
  friend auto operator<=>(const BlobKey&, const BlobKey&) = default;
};

struct BlobKeyHash {
  std::size_t operator()(const BlobKey& key) const {
    return std::hash<std::string>()(key.id) ^
           (static_cast<std::size_t>(key.language) |
            static_cast<std::size_t>(key.config) << 8U |
            static_cast<std::size_t>(key.config_tools) << 24U);
  }
};

// One suppression of a blob, as much of it as the totals need: its kinds
// are judged once, but whether it has expired depends on the day the run
// judges it on.
struct BlobRecord {
  model::Tool tool{};
  bool justified = false;
  bool blanket = false;
  std::optional<util::CivilDate> expiry;  // from its justification
  std::vector<std::string> rules;         // empty: every rule of the tool
  friend bool operator==(const BlobRecord&, const BlobRecord&) = default;
};

// A problem a tool's scanner found, or (without a tool) one with the text
// itself: a blob that is not text has one, and is not scanned.
struct BlobError {
  std::optional<model::Tool> tool;
  std::string message;
  friend bool operator==(const BlobError&, const BlobError&) = default;
};

// What the scan of a blob found: whether it was scanned (a text of a known
// language), its suppressions and its errors, in report order.
struct BlobResult {
  bool scanned = false;
  std::vector<BlobRecord> records;
  std::vector<BlobError> errors;
  friend bool operator==(const BlobResult&, const BlobResult&) = default;
};

// The result of the one-file `report` of a blob's scan, whose errors came
// from the tools `problem_tools` gives in order (the rest from none).
BlobResult result_of(const model::Report& report,
                     const std::vector<model::Tool>& problem_tools);

// The results of `keys`, in their order: every key is read once through
// `git cat-file --batch` and scanned with every tool by `threads` workers
// (1: on this thread). With more than one thread, a few cat-file processes
// read at once, each the keys of the same `groups` (one number per key;
// empty: one group), in order: a file's versions, given one group, are then
// read by one process, which finds the one it read last in its delta
// cache. Fails when git does, or has no blob for a key.
util::Result<std::vector<BlobResult>, diff::GitError> scan_blobs(
    const diff::GitRepo& repo, const std::vector<BlobKey>& keys,
    const std::vector<std::uint32_t>& groups, unsigned threads);

}  // namespace hushtally::history
