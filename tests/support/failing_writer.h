// A Writer that takes a given number of writes and then fails every later
// write and flush with one error, keeping what it took.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "util/writer.h"

namespace hushtally::testing {

class FailingWriter final : public util::Writer {
 public:
  FailingWriter(int good_writes, std::errc failure)
      : good_writes_(good_writes), failure_(std::make_error_code(failure)) {}

  std::error_code write(std::string_view bytes) override {
    if (good_writes_ <= 0) {
      ++refused_writes_;
      return failure_;
    }
    --good_writes_;
    text_.append(bytes);
    return {};
  }
  std::error_code flush() override {
    return good_writes_ <= 0 ? failure_ : std::error_code();
  }

  const std::string& text() const { return text_; }
  int refused_writes() const { return refused_writes_; }

 private:
  int good_writes_;
  std::error_code failure_;
  std::string text_;
  int refused_writes_ = 0;
};

}  // namespace hushtally::testing
