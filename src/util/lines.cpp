/*
 * Records the byte offset where each line starts, then cuts a line out of the text on request, so
 * a lookup needs no scan. The index keeps only a view and offsets, and line endings are trimmed at
 * lookup.
 */
#include "util/lines.h"

#include <cstring>

namespace hushtally::util {
namespace {

// Calls `each` with the offset of every line's start.
template <typename F>
void for_each_start(std::string_view text, F each) {
  const char* const data = text.data();
  const char* const stop = data + text.size();
  for (const char* p = data; p != stop;) {
    each(static_cast<std::size_t>(p - data));
    const void* found =
        std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    p = found == nullptr ? stop : static_cast<const char*>(found) + 1;
  }
}

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text) {
  std::size_t count = 0;
  for_each_start(text, [&count](std::size_t) { ++count; });
  starts_.reserve(count);
  for_each_start(text, [this](std::size_t start) { starts_.push_back(start); });
}

std::string_view LineIndex::operator[](std::size_t index) const {
  if (index >= starts_.size()) return {};
  const std::size_t begin = starts_[index];
  const bool last = index + 1 == starts_.size();
  const bool ended = !last || text_.back() == '\n';
  std::size_t end = last ? text_.size() : starts_[index + 1];
  if (ended) {
    --end;
    if (end > begin && text_[end - 1] == '\r') --end;
  }
  return text_.substr(begin, end - begin);
}

}  // namespace hushtally::util
