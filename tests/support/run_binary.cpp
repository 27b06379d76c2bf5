/*
 * Forks and executes the binary, collects its two output streams through pipes until both close or
 * the deadline passes, then reaps the child and decodes its wait status. Strings and pointer
 * arrays are built before the fork, leaving the child only system calls to make. Output is read
 * before waiting, because a child blocked on a full pipe would never exit.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <stdexcept>

extern "C" char** environ;

namespace hushtally::testing {
namespace {

// This process's environment with the run's changes applied, as
// "NAME=value" strings.
std::vector<std::string> child_environment(const BinaryOptions& options) {
  std::map<std::string, std::optional<std::string>> changes(options.env.begin(),
                                                            options.env.end());
  // emplace keeps an existing key, so a NO_COLOR or TERM entry in options.env wins over these
  // defaults.
  changes.emplace("NO_COLOR", std::nullopt);
  changes.emplace("TERM", "dumb");
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) out.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) out.push_back(name + "=" + *value);
  }
  return out;
}

// Reads once, at most 64 KiB. End of file or an error closes the descriptor and sets it to -1,
// which the caller's loop takes as finished; EINTR leaves it open for another try.
void drain(int& fd, std::string& into) {
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

BinaryRun run_binary(const std::vector<std::string>& args,
                     const BinaryOptions& options) {
  std::vector<std::string> env = child_environment(options);
  std::vector<char*> envp;
  // These pointers reach into the strings of env, so env must not change until execve has run.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = HUSHTALLY_BINARY;
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string cwd = options.cwd.string();

  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec drops the original descriptors in the new program, while the dup2 copies on 1
  // and 2 lack the flag and stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    // A failed setup step shows up as exit status 127. _exit skips the exit handlers and stdio
    // buffers copied from the test process.
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 ||
        ::dup2(err_pipe[1], 2) < 0 || ::chdir(cwd.c_str()) != 0) {
      ::_exit(127);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  BinaryRun run;
  int fds[2] = {out_pipe[0], err_pipe[0]};
  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  // End of file can arrive only because the parent has closed its own write ends above.
  while (fds[0] >= 0 || fds[1] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The count is cut to whole milliseconds, so 0.4 ms left already counts as expired.
    if (left.count() <= 0) {
      run.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    // poll ignores negative descriptors and reports no events for them, so a finished stream needs
    // no special case.
    const int ready = ::poll(polled, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    // Accepts any event, as a closed pipe may report POLLHUP without POLLIN and still has to be
    // drained to its end.
    if (polled[0].revents != 0) drain(fds[0], run.out);
    if (polled[1].revents != 0) drain(fds[1], run.err);
  }
  for (const int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    run.signal = WTERMSIG(wait_status);
  }
  return run;
}

}  // namespace hushtally::testing
