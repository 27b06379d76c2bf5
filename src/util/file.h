// Opening and reading files: one owner of a file descriptor, and one reader
// that takes a regular file whole. Only regular files are read; a FIFO, a
// device or a directory is turned away without ever blocking the caller.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace hushtally::util {

// Owns one file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

// openat() retried while a signal interrupts it; -1 and errno on failure.
// `mode` gives a file that O_CREAT makes its permission bits, less the umask;
// without one the new file's bits would be whatever the stack held.
int open_at(int dirfd, const char* path, int flags, mode_t mode = 0);

enum class Follow : std::uint8_t { no, yes };

// Why a file could not be read: the operating system's errno (EISDIR for a
// directory), or 0 for a file that is neither a directory nor regular.
struct FileError {
  int code = 0;
  bool not_regular() const { return code == 0; }
};

// "not a regular file", or the operating system's description of the code.
std::string describe(const FileError& error);

// Reads regular files whole into one buffer that every read reuses, so a
// caller reading many files allocates only for a file larger than any
// before.
class FileReader {
 public:
  // The content of the regular file at `path` (relative to `dirfd`), valid
  // until the next read. With Follow::no a symbolic link fails (ELOOP). A
  // path holding a NUL fails with EINVAL: open() would stop at it and read
  // another file.
  Result<std::string_view, FileError> read(std::string_view path,
                                           Follow follow = Follow::yes,
                                           int dirfd = AT_FDCWD);

  // Opens the regular file at `path` as read does and reads only its first
  // `size` bytes (fewer when the file is shorter), valid until the next
  // read. The file stays open for read_rest until another read starts.
  Result<std::string_view, FileError> read_head(std::string_view path,
                                                std::size_t size,
                                                Follow follow = Follow::yes,
                                                int dirfd = AT_FDCWD);
  // The whole content of the file read_head opened, its head read once
  // only; EBADF when no file is open.
  Result<std::string_view, FileError> read_rest();

 private:
  // Opens `path` into open_ when it is a regular file and returns its size.
  Result<std::size_t, FileError> open_regular(std::string_view path,
                                              Follow follow, int dirfd);
  // Appends to the `length_` bytes held until the end of the file, or until
  // `limit` bytes are held.
  std::optional<FileError> read_more(std::size_t size_hint,
                                     std::size_t limit = SIZE_MAX);
  // Keeps the `length_` bytes read so far.
  void grow(std::size_t capacity);

  struct Free {
    void operator()(char* bytes) const;
  };
  // Left uninitialised: zero-filling it first would cost a pass over every
  // byte of the largest file before read() fills it anyway. From malloc, so
  // growing it is a realloc: the pages of a large buffer are moved by the
  // kernel, not copied and faulted in afresh.
  std::unique_ptr<char[], Free> buffer_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
  UniqueFd open_;
  std::size_t size_hint_ = 0;  // of the open file
};

// The whole content of one regular file, as FileReader::read gives it.
Result<std::string, FileError> read_file(std::string_view path,
                                         Follow follow = Follow::yes,
                                         int dirfd = AT_FDCWD);

}  // namespace hushtally::util
