// The excerpts' sources: the reported files read again from disk, or, in
// --diff mode, the texts the change gave.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diff/reader.h"
#include "report/markdown.h"

namespace hushtally::cli {

// Reads the file a path text names, as the scan read it: a regular file
// whose content is valid UTF-8, or a Python file decoded from the encoding
// it declares; nothing for anything else, without ever blocking on a FIFO.
class FileTexts final : public report::SourceTexts {
 public:
  std::optional<std::string> text_of(std::string_view path) const override;
};

// The excerpts' source in --diff mode: a file whose new content came from
// git (the end of a range, a file outside a sparse checkout) shows that
// content, the text that was scanned; any other is read as FileTexts reads
// it.
class ChangeTexts final : public report::SourceTexts {
 public:
  explicit ChangeTexts(const diff::DiffMap& diff_map) : diff_map_(diff_map) {}
  std::optional<std::string> text_of(std::string_view path) const override;

 private:
  const diff::DiffMap& diff_map_;
};

}  // namespace hushtally::cli
