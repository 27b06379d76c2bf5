// Byte sinks for the reports. A write either takes every byte or returns the
// operating system's error; the caller decides what the failure means (a
// closed pipe on standard output is not an error for the run).
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace hushtally::util {

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of `bytes`; an empty error_code means success.
  virtual std::error_code write(std::string_view bytes) = 0;
  virtual std::error_code flush() = 0;
};

// Collects everything written; for tests and for building text in memory.
class StringWriter final : public Writer {
 public:
  std::error_code write(std::string_view bytes) override {
    text_.append(bytes);
    return {};
  }
  std::error_code flush() override { return {}; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Buffers writes to a file descriptor; flush() and the destructor push the
// buffer out. Retries on EINTR and short writes.
class FdWriter final : public Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  FdWriter(const FdWriter&) = delete;
  FdWriter& operator=(const FdWriter&) = delete;
  ~FdWriter() override;

  std::error_code write(std::string_view bytes) override;
  std::error_code flush() override;

 private:
  std::error_code write_all(std::string_view bytes);

  int fd_;
  std::string buffer_;
};

// "{description} (os error {code})", the form every operating-system failure
// takes in messages.
std::string describe_os_error(std::error_code error);

}  // namespace hushtally::util
