#include "scan/pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "tools/wordwarden.h"
#include "util/result.h"
#include "util/text.h"
#include "util/writer.h"

namespace hushtally::scan {
namespace {

std::string os_error(int code) {
  return util::describe_os_error(std::error_code(code, std::system_category()));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads whole files into one buffer that every file reuses, so a scan
// allocates only when it meets a file larger than any before.
class FileReader {
 public:
  // The whole content of `path`, valid until the next call, or the message
  // saying why it cannot be read.
  util::Result<std::string_view, std::string> read(const NativePath& path);

 private:
  std::optional<std::string> read_all(int fd, std::size_t size_hint);
  // Keeps the `length_` bytes read so far.
  void grow(std::size_t capacity);

  // Left uninitialised: zero-filling it first would cost a pass over every
  // byte of the largest file before read() fills it anyway.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
};

util::Result<std::string_view, std::string> FileReader::read(
    const NativePath& path) {
  // open() would stop at an embedded NUL and read another file.
  if (path.find('\0') != NativePath::npos) return util::fail(os_error(EINVAL));
  // O_NONBLOCK: a FIFO met by a race must not block the open; only regular
  // files are read below.
  const Descriptor file(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return util::fail(os_error(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return util::fail(os_error(errno));
  if (S_ISDIR(status.st_mode)) return util::fail(os_error(EISDIR));
  if (!S_ISREG(status.st_mode)) {
    return util::fail(std::string("not a regular file"));
  }
  const std::size_t size_hint =
      status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  if (std::optional<std::string> error = read_all(file.get(), size_hint)) {
    return util::fail(std::move(*error));
  }
  return std::string_view(buffer_.get(), length_);
}

// Reads to the end of the file, whatever its size said: files grow, and
// some report no size at all.
std::optional<std::string> FileReader::read_all(int fd, std::size_t size_hint) {
  length_ = 0;
  // One byte more than the size, so the read that finds the end needs no
  // larger buffer.
  if (capacity_ <= size_hint) grow(size_hint + 1);
  for (;;) {
    if (length_ == capacity_) grow(capacity_ * 2);
    const ssize_t n = ::read(fd, buffer_.get() + length_, capacity_ - length_);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) return std::nullopt;
    length_ += static_cast<std::size_t>(n);
  }
}

void FileReader::grow(std::size_t capacity) {
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (length_ > 0) std::memcpy(larger.get(), buffer_.get(), length_);
  buffer_ = std::move(larger);
  capacity_ = capacity;
}

template <typename T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  // Taken whole when it is the first: a file of millions of directives
  // would otherwise hold its records twice while they are copied over.
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()),
            std::make_move_iterator(from.end()));
}

void run_scanners(const std::vector<const tools::ToolScanner*>& scanners,
                  const tools::SourceFile& file, Report& report) {
  for (const tools::ToolScanner* scanner : scanners) {
    if (!scanner->applies(file)) continue;
    // wordwarden alone reports problems (an unclosed block); its own scan()
    // would drop them.
    if (scanner->id() == Tool::wordwarden) {
      tools::WordwardenResult found = tools::scan_with_errors(file);
      append(report.ignores, std::move(found.suppressions));
      append(report.errors, std::move(found.errors));
    } else {
      append(report.ignores, scanner->scan(file));
    }
  }
}

// Fills `file` for a new text, keeping the capacity of its strings and of
// its extraction.
void prepare(tools::SourceFile& file, std::string_view native_path,
             std::string_view text, Language language) {
  file.native_path.assign(native_path);
  file.path = path_text(native_path);
  file.text = text;
  file.language = language;
  comments::extract_into(text, language, file.extraction);
}

}  // namespace

Report scan_files(const std::vector<NativePath>& files,
                  const std::vector<Tool>& tools) {
  return scan_files_using(files, tools::build_scanners(tools));
}

Report scan_files_using(
    const std::vector<NativePath>& files,
    const std::vector<const tools::ToolScanner*>& scanners) {
  Report report;
  FileReader reader;
  tools::SourceFile file;
  for (const NativePath& path : files) {
    const Language language = language_of(path);
    if (language == Language::Other) continue;
    auto content = reader.read(path);
    if (!content.ok()) {
      report.errors.push_back({path_text(path), std::move(content.error())});
      continue;
    }
    if (!util::is_valid_utf8(content.value())) {
      report.errors.push_back(
          {path_text(path), "stream did not contain valid UTF-8"});
      continue;
    }
    prepare(file, path, content.value(), language);
    run_scanners(scanners, file, report);
  }
  sort_report(report);
  return report;
}

tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text) {
  tools::SourceFile file;
  prepare(file, native_path, text, language_of(native_path));
  return file;
}

Report scan_source(const tools::SourceFile& file,
                   const std::vector<Tool>& tools) {
  Report report;
  if (language_of(file.native_path) != Language::Other) {
    run_scanners(tools::build_scanners(tools), file, report);
  }
  sort_report(report);
  return report;
}

}  // namespace hushtally::scan
