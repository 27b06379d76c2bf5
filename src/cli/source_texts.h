// The excerpts' source for a walk or a --diff run: the reported files read
// again from disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/markdown.h"

namespace hushtally::cli {

// Reads the file a path text names, as the scan read it: a regular file
// whose content is valid UTF-8, or a Python file decoded from the encoding
// it declares; nothing for anything else, without ever blocking on a FIFO.
class FileTexts final : public report::SourceTexts {
 public:
  std::optional<std::string> text_of(std::string_view path) const override;
};

}  // namespace hushtally::cli
