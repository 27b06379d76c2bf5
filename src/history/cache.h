// Blob results kept across runs, in a directory the user names: one small
// file per blob and language class, written whole or not at all, holding
// the version of hushtally that wrote it and a checksum of its content. An
// entry from another version, or one damaged or cut short, counts as
// missing (and the run that scans the blob again rewrites it); deleting the
// directory costs nothing but time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/blobs.h"

namespace hushtally::history {

class BlobCache {
 public:
  // Entries in `directory`, created when first written, marked with
  // `version`.
  BlobCache(std::string directory, std::string version)
      : directory_(std::move(directory)), version_(std::move(version)) {}

  // The result stored for `key`, when its entry is this version's and
  // whole; nothing otherwise (missing, unreadable, another version's,
  // damaged).
  std::optional<BlobResult> load(const BlobKey& key) const;

  // Writes the entry for `key`: into a new file beside it, which then takes
  // its place in one rename, so a reader never sees half of it. Safe to
  // call from several threads at once. Returns why it could not.
  std::optional<std::string> store(const BlobKey& key,
                                   const BlobResult& result) const;

  // Where the entry for `key` lives.
  std::string path_of(const BlobKey& key) const;

 private:
  std::string directory_;
  std::string version_;
};

// The content of the entry for `key` as `version` writes it.
std::string encode_entry(const BlobKey& key, const BlobResult& result,
                         std::string_view version);

// The result an entry's content holds, when it is an entry for `key`
// written by `version`, checksum and all; nothing otherwise.
std::optional<BlobResult> decode_entry(std::string_view text,
                                       const BlobKey& key,
                                       std::string_view version);

}  // namespace hushtally::history
