#include "util/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "util/file.h"

extern "C" char** environ;

namespace hushtally::util {
namespace {

// A child's standard output comes through a pipe this large when the
// system allows it, rather than the default 64 KiB: a child that prints
// hundreds of megabytes, as `git cat-file --batch` can, then wakes its
// reader a sixteenth as often. Reads take as much at a time.
constexpr int k_pipe_size = 1 << 20;

std::error_code last_error() {
  return {errno, std::system_category()};
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Moves `fd` above the standard descriptors. When our own stdout is closed,
// pipe2 may hand out 1, and a dup2 onto the same number would keep
// close-on-exec set, so the child would lose the stream.
std::error_code lift(UniqueFd& fd) {
  if (fd.get() > 2) return {};
  const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return last_error();
  fd = UniqueFd(moved);
  return {};
}

std::error_code open_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return last_error();
  pipe.read = UniqueFd(fds[0]);
  pipe.write = UniqueFd(fds[1]);
  if (auto error = lift(pipe.read)) return error;
  return lift(pipe.write);
}

bool is_named(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry[name.size()] == '=' &&
         entry.substr(0, name.size()) == name;
}

// The parent's environment minus the removed and replaced names, then the
// added ones.
std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    bool dropped = false;
    for (const std::string& name : command.unset_env) {
      dropped = dropped || is_named(text, name);
    }
    for (const auto& [name, value] : command.set_env) {
      dropped = dropped || is_named(text, name);
    }
    if (!dropped) env.emplace_back(text);
  }
  for (const auto& [name, value] : command.set_env) {
    std::string entry = name;
    entry += '=';
    entry += value;
    env.push_back(std::move(entry));
  }
  return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnSetup {
 public:
  SpawnSetup() = default;
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (has_actions_) posix_spawn_file_actions_destroy(&actions_);
    if (has_attributes_) posix_spawnattr_destroy(&attributes_);
  }

  // Standard input from `in_fd` (/dev/null when it is -1), the two outputs
  // into the pipes, every signal at its default action (we ignore SIGPIPE
  // ourselves, and an ignored disposition would survive exec) and an empty
  // signal mask.
  int init(int in_fd, int out_fd, int err_fd) {
    if (int rc = posix_spawn_file_actions_init(&actions_)) return rc;
    has_actions_ = true;
    const int rc_in =
        in_fd < 0 ? posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null",
                                                     O_RDONLY, 0)
                  : posix_spawn_file_actions_adddup2(&actions_, in_fd, 0);
    if (rc_in != 0) return rc_in;
    if (int rc = posix_spawn_file_actions_adddup2(&actions_, out_fd, 1)) {
      return rc;
    }
    if (int rc = posix_spawn_file_actions_adddup2(&actions_, err_fd, 2)) {
      return rc;
    }
    if (int rc = posix_spawnattr_init(&attributes_)) return rc;
    has_attributes_ = true;
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    if (int rc = posix_spawnattr_setsigdefault(&attributes_, &all)) return rc;
    if (int rc = posix_spawnattr_setsigmask(&attributes_, &none)) return rc;
    return posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  bool has_actions_ = false;
  bool has_attributes_ = false;
};

// A write to a pipe whose reader has gone raises SIGPIPE, which ends the
// process unless it is ignored (main ignores it; a test binary does not).
// The signal is blocked around the write, and the one a failed write leaves
// pending is taken back, so only the EPIPE remains.
ssize_t write_without_sigpipe(int fd, std::string_view data) {
  sigset_t pipe_only;
  sigset_t previous;
  sigset_t pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  sigemptyset(&pending);
  ::sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t n = ::write(fd, data.data(), data.size());
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !was_pending) {
    const timespec zero{0, 0};
    (void)::sigtimedwait(&pipe_only, nullptr, &zero);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return n;
}

// Our ends of the child's three streams, and what is left to write.
struct Streams {
  UniqueFd in;
  std::string_view input;
  UniqueFd out;
  UniqueFd err;
};

// Writes the input and reads both outputs until each reaches end of file,
// whichever the child is ready for first. Standard output goes to
// `on_output` when it is set, else to `out`.
std::error_code pump(Streams& streams,
                     const std::function<void(std::string_view)>& on_output,
                     std::string& out, std::string& err) {
  constexpr std::size_t k_chunk = k_pipe_size;
  // Left uninitialised: filling it first would cost a pass over every byte
  // the child prints.
  const auto buffer = std::make_unique_for_overwrite<char[]>(k_chunk);
  UniqueFd* readers[2] = {&streams.out, &streams.err};
  std::string* sinks[2] = {&out, &err};
  while (streams.in.is_open() || streams.out.is_open() ||
         streams.err.is_open()) {
    pollfd polled[3] = {{streams.out.get(), POLLIN, 0},
                        {streams.err.get(), POLLIN, 0},
                        {streams.in.get(), POLLOUT, 0}};
    if (::poll(polled, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (polled[2].fd >= 0 && polled[2].revents != 0) {
      const ssize_t n = write_without_sigpipe(
          polled[2].fd,
          streams.input.substr(0, std::min(k_chunk, streams.input.size())));
      if (n >= 0) {
        streams.input.remove_prefix(static_cast<std::size_t>(n));
        if (streams.input.empty()) streams.in.reset();
      } else if (errno == EPIPE) {
        // The child stopped reading; what it printed still counts.
        streams.in.reset();
      } else if (errno != EINTR && errno != EAGAIN) {
        return last_error();
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      const ssize_t n = ::read(polled[i].fd, buffer.get(), k_chunk);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return last_error();
      }
      const std::string_view piece(buffer.get(), static_cast<std::size_t>(n));
      if (n == 0) {
        readers[i]->reset();
      } else if (i == 0 && on_output) {
        on_output(piece);
      } else {
        sinks[i]->append(piece);
      }
    }
  }
  return {};
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

Result<Completed, ProcessError> run_command(const Command& command) {
  Pipe in_pipe;
  Pipe out_pipe;
  Pipe err_pipe;
  const bool has_input = !command.input.empty();
  if (has_input) {
    if (auto error = open_pipe(in_pipe)) return fail(ProcessError{error});
    // Our end never blocks: poll says when the child can take more.
    if (::fcntl(in_pipe.write.get(), F_SETFL, O_NONBLOCK) != 0) {
      return fail(ProcessError{last_error()});
    }
  }
  if (auto error = open_pipe(out_pipe)) return fail(ProcessError{error});
  if (auto error = open_pipe(err_pipe)) return fail(ProcessError{error});
  // Best effort: past the system's limit the pipe keeps its size.
  (void)::fcntl(out_pipe.read.get(), F_SETPIPE_SZ, k_pipe_size);

  SpawnSetup setup;
  if (int rc = setup.init(has_input ? in_pipe.read.get() : -1,
                          out_pipe.write.get(), err_pipe.write.get())) {
    return fail(ProcessError{{rc, std::system_category()}});
  }
  std::vector<std::string> argv_strings;
  argv_strings.reserve(command.args.size() + 1);
  argv_strings.push_back(command.program);
  argv_strings.insert(argv_strings.end(), command.args.begin(),
                      command.args.end());
  std::vector<std::string> env_strings = child_environment(command);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);

  pid_t pid = 0;
  if (int rc = posix_spawnp(&pid, command.program.c_str(), setup.actions(),
                            setup.attributes(), argv.data(), envp.data())) {
    return fail(ProcessError{{rc, std::system_category()}});
  }
  // Only the child may hold its ends, or the reads never see the end and
  // the child never sees the end of its input.
  in_pipe.read.reset();
  out_pipe.write.reset();
  err_pipe.write.reset();

  Completed completed;
  Streams streams{std::move(in_pipe.write), command.input,
                  std::move(out_pipe.read), std::move(err_pipe.read)};
  const std::error_code read_error =
      pump(streams, command.on_output, completed.out, completed.err);
  // On a failure, closing our ends makes a still-writing child fail its
  // writes and exit, so the wait below cannot hang on it.
  streams = Streams{};
  const int status = wait_for(pid);
  if (read_error) return fail(ProcessError{read_error});
  if (WIFSIGNALED(status)) {
    completed.signal = WTERMSIG(status);
  } else {
    completed.exit_code = WEXITSTATUS(status);
  }
  return completed;
}

}  // namespace hushtally::util
