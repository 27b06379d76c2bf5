// Laying out a long list of records on several threads: slices of the list
// are laid out at once, each by its own thread into its own text, and the
// texts are passed on in order, so the bytes are those of one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "util/writer.h"

namespace hushtally::report {

// A Writer that appends to a text it does not own.
class AppendWriter final : public util::Writer {
 public:
  explicit AppendWriter(std::string& text) : text_(text) {}
  std::error_code write(std::string_view bytes) override {
    text_.append(bytes);
    return {};
  }
  std::error_code flush() override { return {}; }

 private:
  std::string& text_;
};

// Calls layout(begin, end, text) for slices of `slice` items of [0, count),
// `threads` at a time, each appending its slice's text, and emit(text) for
// each text in order; stops at emit's first failure and returns it.
template <typename Layout, typename Emit>
std::error_code lay_out_in_slices(std::size_t count, unsigned threads,
                                  std::size_t slice, const Layout& layout,
                                  const Emit& emit) {
  // Each text keeps its memory from round to round: a fresh one would be
  // faulted in afresh every time.
  std::vector<std::string> texts(threads == 0 ? 1 : threads);
  const std::size_t round = slice * texts.size();
  for (std::size_t first = 0; first < count; first += round) {
    const auto one = [&](std::size_t i) {
      texts[i].clear();
      const std::size_t begin = first + i * slice;
      if (begin < count) {
        layout(begin, std::min(count, begin + slice), texts[i]);
      }
    };
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < texts.size(); ++i) workers.emplace_back(one, i);
    one(0);
    for (std::thread& worker : workers) worker.join();
    for (const std::string& text : texts) {
      if (text.empty()) continue;
      if (auto error = emit(text)) return error;
    }
  }
  return {};
}

}  // namespace hushtally::report
