#include "util/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hushtally::util {
namespace {

constexpr std::size_t k_buffer_size = std::size_t{64} << 10;

}  // namespace

FdWriter::~FdWriter() {
  (void)flush();
}

std::error_code FdWriter::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > k_buffer_size) {
    if (auto error = flush()) return error;
    if (bytes.size() >= k_buffer_size) return write_all(bytes);
  }
  buffer_.append(bytes);
  return {};
}

std::error_code FdWriter::flush() {
  if (buffer_.empty()) return {};
  const std::error_code error = write_all(buffer_);
  // A failed write drops the rest: the stream is not usable any more and the
  // caller stops writing at its first failure.
  buffer_.clear();
  return error;
}

std::error_code FdWriter::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return {errno, std::system_category()};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string describe_os_error(std::error_code error) {
  std::string text = std::strerror(error.value());
  text += " (os error ";
  text += std::to_string(error.value());
  text += ')';
  return text;
}

}  // namespace hushtally::util
