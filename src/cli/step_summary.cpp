#include "cli/step_summary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "util/file.h"

namespace hushtally::cli {
namespace {

std::string os_reason(int code) {
  return util::describe_os_error(
      std::error_code(code, std::generic_category()));
}

}  // namespace

std::optional<std::string> append_step_summary(std::string_view path,
                                               std::string_view markdown) {
  const std::string name(path);
  if (name.find('\0') != std::string::npos) {
    return std::string("the path holds a NUL byte");
  }
  // O_NONBLOCK: a FIFO with no reader must not hang the run.
  const util::UniqueFd fd(util::open_at(
      AT_FDCWD, name.c_str(),
      O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.is_open()) return os_reason(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return os_reason(errno);
  if (!S_ISREG(info.st_mode)) return std::string("not a regular file");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size + markdown.size() > k_step_summary_limit) {
    return "the summary would pass GitHub's limit of 1 MiB per step (" +
           std::to_string(size) + " bytes already written)";
  }
  util::FdWriter writer(fd.get());
  if (auto error = writer.write(markdown)) {
    return util::describe_os_error(error);
  }
  if (auto error = writer.flush()) return util::describe_os_error(error);
  return std::nullopt;
}

std::optional<std::string> step_summary_path() {
  const char* value = std::getenv("GITHUB_STEP_SUMMARY");
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace hushtally::cli
