#include "util/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace hushtally::util {
namespace {

constexpr int k_name_attempts = 100;
constexpr std::array<int, 3> k_cleanup_signals = {SIGINT, SIGTERM, SIGHUP};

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

// The name of the temporary file that exists now, for the signal handler,
// which may only read it: a fixed buffer, set while the signals are blocked.
char g_temp_name[4096];
std::atomic<bool> g_temp_named{false};

extern "C" void remove_temp_and_die(int signal_number) {
  if (g_temp_named.load()) ::unlink(g_temp_name);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// While it lives, SIGINT, SIGTERM and SIGHUP remove the temporary file it
// names before they end the process; a signal the process ignores stays
// ignored. Naming and forgetting happen with those signals blocked.
class TempNameGuard {
 public:
  TempNameGuard() {
    sigemptyset(&blocked_);
    for (const int s : k_cleanup_signals) sigaddset(&blocked_, s);
    block();
    for (std::size_t i = 0; i < k_cleanup_signals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = remove_temp_and_die;
      sigemptyset(&action.sa_mask);
      ::sigaction(k_cleanup_signals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) {
        ::sigaction(k_cleanup_signals[i], &action, nullptr);
      }
    }
    unblock();
  }
  TempNameGuard(const TempNameGuard&) = delete;
  TempNameGuard& operator=(const TempNameGuard&) = delete;
  ~TempNameGuard() {
    block();
    g_temp_named.store(false);
    for (std::size_t i = 0; i < k_cleanup_signals.size(); ++i) {
      ::sigaction(k_cleanup_signals[i], &old_[i], nullptr);
    }
    unblock();
  }
  // Blocks the signals until `named` or `forget` says which name exists.
  void block() {
    if (is_blocked_) return;
    ::pthread_sigmask(SIG_BLOCK, &blocked_, &previous_);
    is_blocked_ = true;
  }
  void named(const std::string& name) {
    if (name.size() < sizeof g_temp_name) {
      std::memcpy(g_temp_name, name.c_str(), name.size() + 1);
      g_temp_named.store(true);
    }
    unblock();
  }
  void forget() {
    block();
    g_temp_named.store(false);
    unblock();
  }

 private:
  void unblock() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    is_blocked_ = false;
  }
  bool is_blocked_ = false;
  sigset_t blocked_{};
  sigset_t previous_{};
  std::array<struct sigaction, k_cleanup_signals.size()> old_{};
};

struct Target {
  std::string path;
  std::string dir;   // with its closing '/', or empty for the current one
  std::string name;  // the last component
};

Target target_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  Target target;
  target.path = path;
  target.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  target.name = path.substr(target.dir.size());
  return target;
}

std::string temp_name(const Target& target, int attempt) {
  return target.dir + "." + target.name + "." + std::to_string(::getpid()) +
         "." + std::to_string(attempt) + ".tmp";
}

// The mode, owner and group an existing file had, to give its successor.
struct Kept {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Gives the new file what the old one had, writes `contents` and syncs.
std::optional<FileError> fill(int fd, const std::optional<Kept>& kept,
                              std::string_view contents) {
  if (kept) {
    // Only a privileged process may give a file away; otherwise the file
    // is the writer's, as any file it creates. fchown clears the set-id
    // bits, so the mode follows it.
    if (kept->owner != ::geteuid() || kept->group != ::getegid()) {
      if (::fchown(fd, kept->owner, kept->group) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), kept->group) != 0 &&
          errno != EPERM) {
        return FileError{errno};
      }
    }
    // The creation mode went through the umask; the old bits come back
    // exactly.
    if (::fchmod(fd, kept->mode) != 0) return FileError{errno};
  }
  if (auto error = write_all(fd, contents)) return error;
  if (::fsync(fd) != 0) return FileError{errno};
  return std::nullopt;
}

std::optional<FileError> close_checked(int fd, std::optional<FileError> error) {
  if (::close(fd) != 0 && !error) error = FileError{errno};
  return error;
}

// Renames the named temporary file over the target, or removes it.
std::optional<FileError> put_in_place(const std::string& temp,
                                      const Target& target,
                                      std::optional<FileError> error,
                                      TempNameGuard& guard) {
  if (!error && ::rename(temp.c_str(), target.path.c_str()) != 0) {
    error = FileError{errno};
  }
  if (error) ::unlink(temp.c_str());
  guard.forget();
  return error;
}

// The O_TMPFILE way: written without a name, linked beside the target once
// complete, renamed over it. Empty when the file system cannot make such a
// file, so the caller goes the named way.
std::optional<std::optional<FileError>> replace_unnamed(
    const Target& target, const std::optional<Kept>& kept,
    std::string_view contents, TempNameGuard& guard) {
  const std::string dir = target.dir.empty() ? "." : target.dir;
  const int fd = open_at(AT_FDCWD, dir.c_str(),
                         O_TMPFILE | O_WRONLY | O_CLOEXEC, kept ? 0600 : 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      return std::nullopt;
    }
    return std::optional<FileError>(FileError{errno});
  }
  if (auto error = fill(fd, kept, contents)) {
    return close_checked(fd, error);
  }
  // linkat through /proc needs no privilege; AT_EMPTY_PATH needs
  // CAP_DAC_READ_SEARCH, which a container may lack.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < k_name_attempts; ++attempt) {
    const std::string temp = temp_name(target, attempt);
    guard.block();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(),
                 AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) {
      guard.named(temp);
      return put_in_place(temp, target, close_checked(fd, std::nullopt), guard);
    }
    const int link_error = errno;
    guard.forget();
    if (link_error != EEXIST) break;
  }
  ::close(fd);
  return std::nullopt;
}

std::optional<FileError> replace_named(const Target& target,
                                       const std::optional<Kept>& kept,
                                       std::string_view contents,
                                       TempNameGuard& guard) {
  for (int attempt = 0; attempt < k_name_attempts; ++attempt) {
    const std::string temp = temp_name(target, attempt);
    guard.block();
    const int fd = open_at(AT_FDCWD, temp.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           kept ? 0600 : 0666);
    if (fd >= 0) {
      guard.named(temp);
      auto error = close_checked(fd, fill(fd, kept, contents));
      return put_in_place(temp, target, error, guard);
    }
    const int open_error = errno;
    guard.forget();
    if (open_error != EEXIST) return FileError{open_error};
  }
  return FileError{EEXIST};
}

}  // namespace

std::optional<FileError> replace_file(std::string_view path_view,
                                      std::string_view contents,
                                      TempFile temp_file) {
  if (path_view.empty() || path_view.find('\0') != std::string_view::npos) {
    return FileError{EINVAL};
  }
  const Target target = target_of(std::string(path_view));
  if (target.path.back() == '/') return FileError{EISDIR};
  std::optional<Kept> kept;
  struct stat info {};
  if (::lstat(target.path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return FileError{};
    kept = Kept{static_cast<mode_t>(info.st_mode & 07777), info.st_uid,
                info.st_gid};
  } else if (errno != ENOENT) {
    return FileError{errno};
  }
  TempNameGuard guard;
  if (temp_file == TempFile::unnamed_if_possible) {
    if (auto outcome = replace_unnamed(target, kept, contents, guard)) {
      return *outcome;
    }
  }
  return replace_named(target, kept, contents, guard);
}

}  // namespace hushtally::util
