#include "util/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "util/writer.h"

namespace hushtally::util {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int open_at(int dirfd, const char* path, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::openat(dirfd, path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string describe(const FileError& error) {
  if (error.not_regular()) return "not a regular file";
  return describe_os_error(std::error_code(error.code, std::system_category()));
}

Result<std::size_t, FileError> FileReader::open_regular(std::string_view path,
                                                        Follow follow,
                                                        int dirfd) {
  open_.reset();
  length_ = 0;
  if (path.find('\0') != std::string_view::npos) {
    return fail(FileError{EINVAL});
  }
  // O_NONBLOCK: a FIFO met by a race must not block the open; only regular
  // files are read below.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (follow == Follow::no) flags |= O_NOFOLLOW;
  UniqueFd file(open_at(dirfd, std::string(path).c_str(), flags));
  if (!file.is_open()) return fail(FileError{errno});
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return fail(FileError{errno});
  if (S_ISDIR(status.st_mode)) return fail(FileError{EISDIR});
  if (!S_ISREG(status.st_mode)) return fail(FileError{});
  open_ = std::move(file);
  return status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

Result<std::string_view, FileError> FileReader::read(std::string_view path,
                                                     Follow follow, int dirfd) {
  auto size = open_regular(path, follow, dirfd);
  if (!size.ok()) return fail(size.error());
  size_hint_ = size.value();
  return read_rest();
}

Result<std::string_view, FileError> FileReader::read_head(std::string_view path,
                                                          std::size_t size,
                                                          Follow follow,
                                                          int dirfd) {
  auto file_size = open_regular(path, follow, dirfd);
  if (!file_size.ok()) return fail(file_size.error());
  size_hint_ = file_size.value();
  // Up to the size the file says it has: the read that would find its end
  // is left to read_rest, which most heads never need.
  const std::size_t head = size_hint_ > 0 ? std::min(size, size_hint_) : size;
  if (auto error = read_more(head, head)) {
    open_.reset();
    return fail(*error);
  }
  return std::string_view(buffer_.get(), length_);
}

Result<std::string_view, FileError> FileReader::read_rest() {
  if (!open_.is_open()) return fail(FileError{EBADF});
  std::optional<FileError> error = read_more(size_hint_);
  open_.reset();
  if (error) return fail(*error);
  return std::string_view(buffer_.get(), length_);
}

// Reads on to the end of the file, whatever its size said: files grow, and
// some report no size at all.
std::optional<FileError> FileReader::read_more(std::size_t size_hint,
                                               std::size_t limit) {
  // One byte more than the size, so the read that finds the end needs no
  // larger buffer.
  if (capacity_ <= size_hint) grow(size_hint + 1);
  while (length_ < limit) {
    if (length_ == capacity_) grow(capacity_ * 2);
    const std::size_t asked = std::min(capacity_, limit) - length_;
    const ssize_t n = ::read(open_.get(), buffer_.get() + length_, asked);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileError{errno};
    }
    if (n == 0) break;
    length_ += static_cast<std::size_t>(n);
    // A regular file that gave fewer bytes than asked, and exactly as many
    // as its size, is at its end: the read that would say so is a system
    // call per file saved. A file that grew or shrank meanwhile, or that
    // reports no true size, is read on to the end.
    if (static_cast<std::size_t>(n) < asked && length_ == size_hint &&
        size_hint > 0) {
      break;
    }
  }
  return std::nullopt;
}

void FileReader::Free::operator()(char* bytes) const {
  std::free(bytes);
}

void FileReader::grow(std::size_t capacity) {
  void* larger = std::realloc(buffer_.get(), capacity);
  if (larger == nullptr) throw std::bad_alloc();
  (void)buffer_.release();
  buffer_.reset(static_cast<char*>(larger));
  capacity_ = capacity;
}

Result<std::string, FileError> read_file(std::string_view path, Follow follow,
                                         int dirfd) {
  FileReader reader;
  auto content = reader.read(path, follow, dirfd);
  if (!content.ok()) return fail(content.error());
  return std::string(content.value());
}

}  // namespace hushtally::util
