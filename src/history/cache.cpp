#include "history/cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <system_error>
#include <thread>

#include "configs/table.h"
#include "tools/registry.h"
#include "util/file.h"
#include "util/hash.h"
#include "util/writer.h"

namespace hushtally::history {
namespace {

constexpr std::string_view k_magic = "hushtally blob cache\n";
constexpr std::string_view k_pack_magic = "hushtally blob cache pack\n";
constexpr std::string_view k_check = "check ";

std::string language_number(model::Language language) {
  return std::to_string(static_cast<unsigned>(language));
}

// How a key says what configuration file its blob is read as: "-" for
// none, else the row's directory and name and the bits of its tools that
// read it. By name, not by row number, so that a row added to the table
// leaves the others' entries good.
std::string config_words(const BlobKey& key) {
  if (key.config == 0 || key.config > std::size(configs::k_config_files)) {
    return "-";
  }
  const configs::ConfigFileKind& kind = configs::k_config_files[key.config - 1];
  std::string words(kind.directory);
  words += '/';
  words += kind.name;
  words += ' ';
  words += std::to_string(key.config_tools);
  return words;
}

// The row `words` (as config_words writes them, without the bits) names;
// 0 for "-", nothing for a row the table lacks.
std::optional<std::uint16_t> config_row(std::string_view words) {
  if (words == "-") return 0;
  for (std::size_t i = 0; i < std::size(configs::k_config_files); ++i) {
    const configs::ConfigFileKind& kind = configs::k_config_files[i];
    if (words.size() == kind.directory.size() + 1 + kind.name.size() &&
        words.starts_with(kind.directory) &&
        words[kind.directory.size()] == '/' && words.ends_with(kind.name)) {
      return static_cast<std::uint16_t>(i + 1);
    }
  }
  return std::nullopt;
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
    if (!ok_ || colon == std::string_view::npos) {
      ok_ = false;
      return {};
    }
    std::size_t length = 0;
    const auto [ptr, ec] =
        std::from_chars(rest_.data(), rest_.data() + colon, length);
    // The bytes and the separator after them lie inside what is left.
    if (ec != std::errc() || ptr != rest_.data() + colon ||
        rest_.size() - colon - 1 <= length) {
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
  in.literal("blob " + key.id + ' ' + language_number(key.language) + ' ' +
             config_words(key) + '\n');
  if (!in.ok() || !same_version) return std::nullopt;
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

// On its "blob" line: "blob <id> <language> -", or with a configuration
// file's row and tools in place of the "-". A line of another shape (one
// without them, as earlier builds wrote) names none.
std::optional<BlobKey> key_named_in(std::string_view entry) {
  constexpr std::string_view k_blob = "\nblob ";
  const std::size_t at = entry.find(k_blob);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = entry.substr(at + k_blob.size());
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  Cursor in(rest.substr(0, end + 1));
  BlobKey key;
  key.id = std::string(in.word());
  const std::size_t language = in.number();
  const auto row = config_row(in.word());
  if (row && *row != 0) {
    const std::size_t tools = in.number();
    if (tools > UINT32_MAX) return std::nullopt;
    key.config_tools = static_cast<std::uint32_t>(tools);
  }
  if (!in.ok() || !in.at_end() || !row ||
      language > static_cast<std::size_t>(model::Language::other)) {
    return std::nullopt;
  }
  key.language = static_cast<model::Language>(language);
  key.config = *row;
  return key;
}

std::string encode_entry(const BlobKey& key, const BlobResult& result,
                         std::string_view version) {
  std::string text(k_magic);
  text += "version ";
  text += version;
  text += "\nblob " + key.id + ' ' + language_number(key.language) + ' ' +
          config_words(key) + '\n';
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

std::string pack_of(const std::vector<std::string>& entries) {
  std::string pack(k_pack_magic);
  for (const std::string& entry : entries) {
    pack += std::to_string(entry.size());
    pack += '\n';
    pack += entry;
  }
  return pack;
}

PackEntries entries_of(std::string_view pack) {
  PackEntries read;
  read.whole = pack.starts_with(k_pack_magic);
  if (!read.whole) return read;
  pack.remove_prefix(k_pack_magic.size());
  while (!pack.empty()) {
    const std::size_t newline = pack.find('\n');
    if (newline == std::string_view::npos) {
      read.whole = false;
      break;
    }
    std::size_t length = 0;
    const auto [ptr, ec] =
        std::from_chars(pack.data(), pack.data() + newline, length);
    if (ec != std::errc() || ptr != pack.data() + newline ||
        pack.size() - newline - 1 < length) {
      read.whole = false;
      break;
    }
    read.entries.push_back(pack.substr(newline + 1, length));
    pack.remove_prefix(newline + 1 + length);
  }
  return read;
}

std::string cache_version(const std::string& program) {
  std::string version = HUSHTALLY_VERSION;
  auto bytes = util::read_file(program);
  if (bytes.ok()) {
    version += '+';
    version += util::xxh3_128_hex(bytes.value()).substr(0, 16);
  }
  return version;
}

BlobCache::BlobCache(std::string directory, std::string version)
    : directory_(std::move(directory)), version_(std::move(version)) {
  // The release names the file, so two releases never read each other's;
  // the build after a '+' is checked entry by entry, and a pack written by
  // another build is read, found stale and written anew.
  std::string name = "hushtally-";
  for (const char c :
       std::string_view(version_).substr(0, version_.find('+'))) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '-';
    name += plain ? c : '_';
  }
  path_ = directory_ + '/' + name + ".pack";
}

BlobCache BlobCache::open(std::string directory, std::string version,
                          unsigned threads) {
  BlobCache cache(std::move(directory), std::move(version));
  auto text = util::read_file(cache.path_, util::Follow::no);
  if (!text.ok()) return cache;
  const PackEntries read = entries_of(text.value());
  std::vector<std::optional<std::pair<BlobKey, BlobResult>>> decoded(
      read.entries.size());
  const auto decode_share = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < read.entries.size(); i += step) {
      auto key = key_named_in(read.entries[i]);
      if (!key) continue;
      auto result = decode_entry(read.entries[i], *key, cache.version_);
      if (result) decoded[i].emplace(std::move(*key), std::move(*result));
    }
  };
  const std::size_t workers = std::clamp<std::size_t>(
      threads, 1, std::max<std::size_t>(read.entries.size() / 256, 1));
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < workers; ++i) {
    pool.emplace_back(decode_share, i, workers);
  }
  decode_share(0, workers);
  for (std::thread& thread : pool) thread.join();
  // Whatever is left out (damaged, another version's, past a cut) is
  // written again with the rest.
  cache.changed_ = !read.whole;
  cache.entries_.reserve(decoded.size());
  for (auto& entry : decoded) {
    if (!entry) {
      cache.changed_ = true;
      continue;
    }
    cache.entries_.insert_or_assign(std::move(entry->first),
                                    std::move(entry->second));
  }
  return cache;
}

const BlobResult* BlobCache::find(const BlobKey& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void BlobCache::add(const BlobKey& key, BlobResult result) {
  entries_.insert_or_assign(key, std::move(result));
  changed_ = true;
}

std::optional<std::string> BlobCache::save() const {
  if (!changed_) return std::nullopt;
  // In key order, so that the same entries make the same pack.
  std::vector<const std::pair<const BlobKey, BlobResult>*> sorted;
  sorted.reserve(entries_.size());
  for (const auto& entry : entries_) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  std::vector<std::string> entries;
  entries.reserve(sorted.size());
  for (const auto* entry : sorted) {
    entries.push_back(encode_entry(entry->first, entry->second, version_));
  }
  if (auto problem = make_directory(directory_)) return problem;
  static std::atomic<unsigned long> written{0};
  const std::string temp = path_ + '.' + std::to_string(::getpid()) + '.' +
                           std::to_string(written++) + ".tmp";
  const int fd = create(temp);
  if (fd < 0) return "cannot create " + temp + ": " + os_reason(errno);
  // No sync: a pack lost or cut short by a crash costs only a rescan.
  std::optional<int> error = write_all(fd, pack_of(entries));
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), path_.c_str()) != 0) error = errno;
  if (!error) return std::nullopt;
  ::unlink(temp.c_str());
  return "cannot write " + path_ + ": " + os_reason(*error);
}

}  // namespace hushtally::history
