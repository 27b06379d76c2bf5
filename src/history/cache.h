// Blob results kept across runs, in a directory the user names: one pack
// file per version of hushtally, holding an entry per blob and language
// class, each with the version that wrote it and a checksum of its content.
// A run reads the pack whole (one file, where a file per blob would cost a
// warm run more than git's own log) and, when it scanned anything the pack
// lacked, writes it anew beside the old and renames it into place, so a
// reader never sees half of one. An entry of another version, or one
// damaged or cut short, is ignored, and the blob scanned and written again;
// deleting the directory costs nothing but time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "history/blobs.h"

namespace hushtally::history {

// The version a pack's entries are written and read with: the release,
// then '+' and a digest of the program at `program`, since a build that
// reads a language or a tool differently (or numbers them differently)
// gives other results under the same release number. Only the release when
// the program cannot be read.
std::string cache_version(const std::string& program = "/proc/self/exe");

class BlobCache {
 public:
  // The pack of `version` in `directory`, read when there is one, its
  // entries checked by `threads` threads at once; a pack that cannot be read
  // counts as empty.
  static BlobCache open(std::string directory, std::string version,
                        unsigned threads = 1);

  // The result the pack holds for `key`, when its entry is whole.
  const BlobResult* find(const BlobKey& key) const;

  // Adds or replaces the entry for `key`, to be written by save().
  void add(const BlobKey& key, BlobResult result);

  // Writes the pack when it lacks an entry added since it was read, or held
  // one that was ignored; returns why it could not.
  std::optional<std::string> save() const;

  // Where the pack lives.
  const std::string& path() const { return path_; }

 private:
  BlobCache(std::string directory, std::string version);

  std::string directory_;
  std::string version_;
  std::string path_;
  std::unordered_map<BlobKey, BlobResult, BlobKeyHash> entries_;
  bool changed_ = false;
};

// A pack's content: its first line, then each entry's length in decimal on
// a line of its own and the entry.
std::string pack_of(const std::vector<std::string>& entries);

// The entries of a pack's content, up to the first thing of another shape,
// and whether there was none.
struct PackEntries {
  std::vector<std::string_view> entries;
  bool whole = true;
};
PackEntries entries_of(std::string_view pack);

// The key an entry's content names, unchecked; nothing when it names none.
std::optional<BlobKey> key_named_in(std::string_view entry);

// The content of the entry for `key` as `version` writes it.
std::string encode_entry(const BlobKey& key, const BlobResult& result,
                         std::string_view version);

// The result an entry's content holds, when it is an entry for `key`
// written by `version`, checksum and all; nothing otherwise.
std::optional<BlobResult> decode_entry(std::string_view text,
                                       const BlobKey& key,
                                       std::string_view version);

}  // namespace hushtally::history
