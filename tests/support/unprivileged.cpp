/*
 * Calls the callback directly for an ordinary user, or for root in a forked child that gives up
 * its ids and sends the result back through a pipe.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hushtally::testing {

std::optional<std::string> unprivileged(
    const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  constexpr gid_t k_nobody = 65534;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // Groups and gid go first, because after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(k_nobody) != 0 ||
        ::setuid(k_nobody) != 0) {
      ::_exit(3);
    }
    const std::string result = body();
    const bool written = ::write(pipe_fds[1], result.data(), result.size()) ==
                         static_cast<ssize_t>(result.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(pipe_fds[1]);
  // Reading to the end before waitpid keeps a child whose result overfills the pipe from blocking.
  std::string result;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace hushtally::testing
