#include "history/cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "tools/registry.h"
#include "util/file.h"
#include "util/hash.h"
#include "util/writer.h"

namespace hushtally::history {
namespace {

constexpr std::string_view k_magic = "hushtally blob cache\n";
constexpr std::string_view k_check = "check ";

std::string language_number(model::Language language) {
  return std::to_string(static_cast<unsigned>(language));
}

void append_sized(std::string& out, std::string_view bytes) {
  out += std::to_string(bytes.size());
  out += ':';
  out += bytes;
}

// Reads an entry front to back; any surprise leaves it failed.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  bool ok() const { return ok_; }
  bool at_end() const { return rest_.empty(); }

  void literal(std::string_view text) {
    if (!ok_ || !rest_.starts_with(text)) {
      ok_ = false;
      return;
    }
    rest_.remove_prefix(text.size());
  }

  // Up to the next space or line feed, which is passed over.
  std::string_view word() {
    const std::size_t end = rest_.find_first_of(" \n");
    if (!ok_ || end == std::string_view::npos || end == 0) {
      ok_ = false;
      return {};
    }
    const std::string_view found = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return found;
  }

  std::size_t number() {
    const std::string_view digits = word();
    std::size_t value = 0;
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!ok_ || ec != std::errc() || ptr != digits.data() + digits.size()) {
      ok_ = false;
    }
    return value;
  }

  // "<length>:<bytes>", then the one separator after it.
  std::string_view sized() {
    const std::size_t colon = rest_.find(':');
    std::size_t length = 0;
    const auto [ptr, ec] =
        std::from_chars(rest_.data(), rest_.data() + colon, length);
    if (!ok_ || colon == std::string_view::npos || ec != std::errc() ||
        ptr != rest_.data() + colon || rest_.size() - colon - 1 < length + 1) {
      ok_ = false;
      return {};
    }
    const std::string_view bytes = rest_.substr(colon + 1, length);
    rest_.remove_prefix(colon + 1 + length + 1);
    return bytes;
  }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

std::optional<BlobRecord> read_record(Cursor& in) {
  BlobRecord record;
  const auto tool = tools::tool_named(in.word());
  record.justified = in.number() == 1;
  record.blanket = in.number() == 1;
  const std::string_view expiry = in.word();
  if (expiry != "-") {
    record.expiry = util::parse_date(expiry);
    if (!record.expiry) return std::nullopt;
  }
  const std::size_t rules = in.number();
  for (std::size_t i = 0; in.ok() && i < rules; ++i) {
    record.rules.emplace_back(in.sized());
  }
  if (!in.ok() || !tool) return std::nullopt;
  record.tool = *tool;
  return record;
}

std::optional<BlobResult> read_body(std::string_view body, const BlobKey& key,
                                    std::string_view version) {
  Cursor in(body);
  in.literal(k_magic);
  in.literal("version ");
  const bool same_version = in.word() == version;
  in.literal("blob ");
  const bool same_blob =
      in.word() == key.id && in.word() == language_number(key.language);
  if (!in.ok() || !same_version || !same_blob) return std::nullopt;
  BlobResult result;
  in.literal("scanned ");
  result.scanned = in.number() == 1;
  in.literal("records ");
  const std::size_t records = in.number();
  for (std::size_t i = 0; in.ok() && i < records; ++i) {
    auto record = read_record(in);
    if (!record) return std::nullopt;
    result.records.push_back(std::move(*record));
  }
  in.literal("errors ");
  const std::size_t errors = in.number();
  for (std::size_t i = 0; in.ok() && i < errors; ++i) {
    const std::string_view tool = in.word();
    BlobError error{tools::tool_named(tool), std::string(in.sized())};
    if (tool != "-" && !error.tool) return std::nullopt;
    result.errors.push_back(std::move(error));
  }
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return result;
}

std::string os_reason(int code) {
  return util::describe_os_error(std::error_code(code, std::system_category()));
}

std::optional<std::string> make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return std::nullopt;
  return "cannot create " + path + ": " + os_reason(errno);
}

// A new file at `path`, for writing, never through a link: 0666 less the
// umask, as any file the user makes.
int create(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::optional<int> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

std::string encode_entry(const BlobKey& key, const BlobResult& result,
                         std::string_view version) {
  std::string text(k_magic);
  text += "version ";
  text += version;
  text += "\nblob " + key.id + ' ' + language_number(key.language) + '\n';
  text += result.scanned ? "scanned 1\n" : "scanned 0\n";
  text += "records " + std::to_string(result.records.size()) + '\n';
  for (const BlobRecord& record : result.records) {
    text += tools::name_of(record.tool);
    text += record.justified ? " 1" : " 0";
    text += record.blanket ? " 1 " : " 0 ";
    text += record.expiry ? util::format_date(*record.expiry) : "-";
    text += ' ' + std::to_string(record.rules.size());
    for (const std::string& rule : record.rules) {
      text += ' ';
      append_sized(text, rule);
    }
    text += '\n';
  }
  text += "errors " + std::to_string(result.errors.size()) + '\n';
  for (const BlobError& error : result.errors) {
    text += error.tool ? tools::name_of(*error.tool) : "-";
    text += ' ';
    append_sized(text, error.message);
    text += '\n';
  }
  const std::string digest = util::xxh3_128_hex(text);
  text += k_check;
  text += digest;
  text += '\n';
  return text;
}

std::optional<BlobResult> decode_entry(std::string_view text,
                                       const BlobKey& key,
                                       std::string_view version) {
  // "check <32 hex digits>\n" ends the entry and covers all before it.
  constexpr std::size_t k_digest = 32;
  const std::size_t trailer = k_check.size() + k_digest + 1;
  if (text.size() < trailer || !text.ends_with('\n')) return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - trailer);
  const std::string_view check = text.substr(body.size());
  if (!check.starts_with(k_check) ||
      check.substr(k_check.size(), k_digest) != util::xxh3_128_hex(body)) {
    return std::nullopt;
  }
  return read_body(body, key, version);
}

std::string BlobCache::path_of(const BlobKey& key) const {
  return directory_ + '/' + key.id.substr(0, 2) + '/' + key.id.substr(2) + '.' +
         language_number(key.language);
}

std::optional<BlobResult> BlobCache::load(const BlobKey& key) const {
  auto text = util::read_file(path_of(key), util::Follow::no);
  if (!text.ok()) return std::nullopt;
  return decode_entry(text.value(), key, version_);
}

std::optional<std::string> BlobCache::store(const BlobKey& key,
                                            const BlobResult& result) const {
  static std::atomic<unsigned long> written{0};
  const std::string path = path_of(key);
  const std::string fan = path.substr(0, path.rfind('/'));
  const std::string temp = fan + "/." + std::to_string(::getpid()) + '.' +
                           std::to_string(written++) + ".tmp";
  int fd = create(temp);
  // The directories are made when the first entry needs them.
  if (fd < 0 && errno == ENOENT) {
    if (auto problem = make_directory(directory_)) return problem;
    if (auto problem = make_directory(fan)) return problem;
    fd = create(temp);
  }
  if (fd < 0) return "cannot create " + temp + ": " + os_reason(errno);
  // No sync: an entry lost or cut short by a crash is only rescanned.
  std::optional<int> error = write_all(fd, encode_entry(key, result, version_));
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (!error) return std::nullopt;
  ::unlink(temp.c_str());
  return "cannot write " + path + ": " + os_reason(*error);
}

}  // namespace hushtally::history
