// A text cut into lines: at every line feed, with a carriage return
// directly before it dropped. A final line feed starts no extra empty line,
// and an empty text has no lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace hushtally::util {

class LineIndex {
 public:
  LineIndex() = default;
  // Indexes `text`, which must outlive the index.
  explicit LineIndex(std::string_view text);

  std::size_t size() const { return starts_.size(); }
  // Line `index` (0-based) without its line ending; empty past the end.
  std::string_view operator[](std::size_t index) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;  // byte offset of each line in text_
};

}  // namespace hushtally::util
