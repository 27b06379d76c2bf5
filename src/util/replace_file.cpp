#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace hushtally::util {
namespace {

constexpr int k_name_attempts = 100;

std::optional<FileError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileError{errno};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

// A new file beside `path`, opened for writing, never through a link; its
// name goes to `temp`. Returns the descriptor.
Result<int, FileError> create_beside(const std::string& path, mode_t mode,
                                     std::string& temp) {
  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(dir.size());
  for (int attempt = 0; attempt < k_name_attempts; ++attempt) {
    temp = dir + "." + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(attempt) + ".tmp";
    const int fd =
        ::open(temp.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return fail(FileError{errno});
  }
  return fail(FileError{EEXIST});
}

// Writes `contents` to the new file and closes it; any failure of the write,
// the sync or the close means the bytes may not all be there.
std::optional<FileError> fill(int fd, std::optional<mode_t> keep_mode,
                              std::string_view contents) {
  std::optional<FileError> error;
  // The creation mode went through the umask; an existing file's own bits
  // are restored exactly.
  if (keep_mode && ::fchmod(fd, *keep_mode) != 0) error = FileError{errno};
  if (!error) error = write_all(fd, contents);
  if (!error && ::fsync(fd) != 0) error = FileError{errno};
  if (::close(fd) != 0 && !error) error = FileError{errno};
  return error;
}

}  // namespace

std::optional<FileError> replace_file(std::string_view path_view,
                                      std::string_view contents) {
  if (path_view.empty() || path_view.find('\0') != std::string_view::npos) {
    return FileError{EINVAL};
  }
  const std::string path(path_view);
  if (path.back() == '/') return FileError{EISDIR};
  std::optional<mode_t> keep_mode;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return FileError{};
    keep_mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return FileError{errno};
  }
  std::string temp;
  const auto created = create_beside(path, keep_mode ? 0600 : 0666, temp);
  if (!created.ok()) return created.error();
  auto error = fill(created.value(), keep_mode, contents);
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = FileError{errno};
  }
  if (error) ::unlink(temp.c_str());
  return error;
}

}  // namespace hushtally::util
