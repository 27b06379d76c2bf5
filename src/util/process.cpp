#include "util/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <utility>

#include "util/file.h"

extern "C" char** environ;

namespace hushtally::util {
namespace {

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

  // Standard input from /dev/null, the two outputs into the pipes, every
  // signal at its default action (we ignore SIGPIPE ourselves, and an
  // ignored disposition would survive exec) and an empty signal mask.
  int init(int out_fd, int err_fd) {
    if (int rc = posix_spawn_file_actions_init(&actions_)) return rc;
    has_actions_ = true;
    if (int rc = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null",
                                                  O_RDONLY, 0)) {
      return rc;
    }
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

// Reads both pipes until each reaches end of file, whichever the child
// writes to first.
std::error_code drain(UniqueFd& out_fd, UniqueFd& err_fd, std::string& out,
                      std::string& err) {
  constexpr std::size_t k_chunk = std::size_t{64} << 10;
  UniqueFd* fds[2] = {&out_fd, &err_fd};
  std::string* sinks[2] = {&out, &err};
  while (out_fd.is_open() || err_fd.is_open()) {
    pollfd polled[2];
    for (int i = 0; i < 2; ++i) {
      polled[i] = pollfd{fds[i]->get(), POLLIN, 0};
    }
    if (::poll(polled, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      std::string& sink = *sinks[i];
      const std::size_t used = sink.size();
      sink.resize(used + k_chunk);
      const ssize_t n = ::read(polled[i].fd, sink.data() + used, k_chunk);
      if (n < 0) {
        sink.resize(used);
        if (errno == EINTR || errno == EAGAIN) continue;
        return last_error();
      }
      sink.resize(used + static_cast<std::size_t>(n));
      if (n == 0) fds[i]->reset();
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
  Pipe out_pipe;
  Pipe err_pipe;
  if (auto error = open_pipe(out_pipe)) return fail(ProcessError{error});
  if (auto error = open_pipe(err_pipe)) return fail(ProcessError{error});

  SpawnSetup setup;
  if (int rc = setup.init(out_pipe.write.get(), err_pipe.write.get())) {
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
  // Only the child may hold the write ends, or the reads never see the end.
  out_pipe.write.reset();
  err_pipe.write.reset();

  Completed completed;
  const std::error_code read_error =
      drain(out_pipe.read, err_pipe.read, completed.out, completed.err);
  // On a read failure, closing our ends makes a still-writing child fail
  // its writes and exit, so the wait below cannot hang on it.
  out_pipe.read.reset();
  err_pipe.read.reset();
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
