#include "util/git_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

#include "util/file.h"
#include "util/process.h"
#include "util/writer.h"

namespace hushtally::util {
namespace {

// Paths per block: a lookup decodes at most this many after its binary
// search over the blocks' first paths.
constexpr std::size_t k_block = 16;
// The mapped index is handed back to the page cache in steps of this many
// bytes as it is parsed, so a large index never sits whole in the process.
constexpr std::size_t k_release_step = std::size_t{2} << 20;

void put_varint(std::string& out, std::size_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::size_t get_varint(const std::string& data, std::size_t& at) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(data[at++]);
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
         (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

std::uint16_t be16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

constexpr std::uint32_t k_type_mask = 0170000;
constexpr std::uint32_t k_gitlink = 0160000;
constexpr std::uint32_t k_directory = 0040000;

// One pass over the entries and extensions of an index whose object names
// are `hash_size` bytes long.
class IndexParser {
 public:
  IndexParser(std::string_view bytes, std::size_t hash_size,
              std::string_view prefix,
              const std::function<void(std::size_t)>& release)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        hash_size_(hash_size),
        prefix_(prefix),
        release_(release) {}

  Result<TrackedPaths, IndexFailure> parse() {
    if (size_ < 12 + hash_size_ || std::memcmp(data_, "DIRC", 4) != 0) {
      return fail(IndexFailure::damaged);
    }
    version_ = be32(data_ + 4);
    if (version_ < 2 || version_ > 4) return fail(IndexFailure::unsupported);
    const std::uint32_t count = be32(data_ + 8);
    end_ = size_ - hash_size_;
    at_ = 12;
    TrackedPaths paths;
    // The compressed paths take well under half of the index.
    paths.reserve(size_ / 2);
    std::string name;
    for (std::uint32_t i = 0; i < count; ++i) {
      bool gitlink = false;
      if (auto failure = entry(name, gitlink)) return fail(*failure);
      if (release_ && at_ >= released_ + k_release_step) {
        released_ = at_ - at_ % 4096;
        release_(released_);
      }
      if (!std::string_view(name).starts_with(prefix_)) continue;
      if (!paths.add(name, gitlink)) return fail(IndexFailure::damaged);
    }
    if (auto failure = extensions()) return fail(*failure);
    return paths;
  }

 private:
  std::optional<IndexFailure> entry(std::string& name, bool& gitlink) {
    const std::size_t fixed = 40 + hash_size_ + 2;
    if (end_ - at_ < fixed) return IndexFailure::damaged;
    const unsigned char* start = data_ + at_;
    const std::uint32_t mode = be32(start + 24);
    const std::uint16_t flags = be16(start + 40 + hash_size_);
    std::size_t header = fixed;
    if ((flags & 0x4000) != 0) {
      if (version_ < 3) return IndexFailure::damaged;
      header += 2;
    }
    if (end_ - at_ < header) return IndexFailure::damaged;
    const std::size_t name_length = flags & 0x0FFF;
    std::size_t pos = at_ + header;
    if (version_ == 4) {
      std::size_t strip = 0;
      if (auto failure = offset_varint(pos, strip)) return failure;
      if (strip > name.size()) return IndexFailure::damaged;
      name.resize(name.size() - strip);
    } else {
      name.clear();
    }
    const void* nul = std::memchr(data_ + pos, 0, end_ - pos);
    if (nul == nullptr) return IndexFailure::damaged;
    const auto* tail = static_cast<const unsigned char*>(nul);
    name.append(reinterpret_cast<const char*>(data_ + pos),
                static_cast<std::size_t>(tail - (data_ + pos)));
    if (name.empty() || (name_length < 0x0FFF && name.size() != name_length)) {
      return IndexFailure::damaged;
    }
    const std::size_t after_nul = static_cast<std::size_t>(tail - data_) + 1;
    if (version_ == 4) {
      at_ = after_nul;
    } else {
      // One to eight NULs pad the entry to a multiple of eight bytes.
      const std::size_t length = (header + name.size() + 8) & ~std::size_t{7};
      if (end_ - at_ < length) return IndexFailure::damaged;
      for (std::size_t i = after_nul; i < at_ + length; ++i) {
        if (data_[i] != 0) return IndexFailure::damaged;
      }
      at_ += length;
    }
    // A sparse index holds whole directories as entries; git expands them.
    if ((mode & k_type_mask) == k_directory) return IndexFailure::unsupported;
    gitlink = (mode & k_type_mask) == k_gitlink;
    return std::nullopt;
  }

  // Git's offset varint: each continuation adds one before shifting.
  std::optional<IndexFailure> offset_varint(std::size_t& pos,
                                            std::size_t& value) {
    if (pos >= end_) return IndexFailure::damaged;
    unsigned char byte = data_[pos++];
    value = byte & 0x7F;
    while ((byte & 0x80) != 0) {
      if (pos >= end_ || value > (SIZE_MAX >> 8)) return IndexFailure::damaged;
      byte = data_[pos++];
      value = ((value + 1) << 7) | (byte & 0x7F);
    }
    return std::nullopt;
  }

  std::optional<IndexFailure> extensions() {
    while (at_ < end_) {
      if (end_ - at_ < 8) return IndexFailure::damaged;
      const unsigned char* header = data_ + at_;
      const std::size_t length = be32(header + 4);
      if (end_ - at_ - 8 < length) return IndexFailure::damaged;
      // An extension whose name starts with a capital letter is optional;
      // any other one changes what the entries mean (a split index's
      // "link", a sparse index's "sdir").
      if (header[0] < 'A' || header[0] > 'Z') return IndexFailure::unsupported;
      at_ += 8 + length;
    }
    return std::nullopt;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t hash_size_;
  std::string_view prefix_;
  const std::function<void(std::size_t)>& release_;
  std::uint32_t version_ = 0;
  std::size_t end_ = 0;
  std::size_t at_ = 0;
  std::size_t released_ = 0;
};

Result<TrackedPaths, IndexFailure> parse_index(
    std::string_view bytes, std::string_view prefix,
    const std::function<void(std::size_t)>& release) {
  // SHA-1 repositories first; only a SHA-256 one reads whole with 32-byte
  // object names.
  auto sha1 = IndexParser(bytes, 20, prefix, release).parse();
  if (sha1.ok() || sha1.error() == IndexFailure::unsupported) return sha1;
  return IndexParser(bytes, 32, prefix, release).parse();
}

std::string describe_errno(int code) {
  return describe_os_error(std::error_code(code, std::system_category()));
}

// The index file mapped, or nothing when there is none.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }

  // 0 on success (a missing file included: exists() then says so), else
  // errno.
  int open(const std::string& path) {
    const UniqueFd fd(open_at(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.is_open()) return errno == ENOENT ? 0 : errno;
    exists_ = true;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) return 0;
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) return errno;
    data_ = data;
    ::madvise(data_, size_, MADV_SEQUENTIAL);
    return 0;
  }
  bool exists() const { return exists_; }
  std::string_view bytes() const {
    return {static_cast<const char*>(data_), data_ ? size_ : 0};
  }
  void release(std::size_t upto) {
    ::madvise(data_, std::min(upto, size_), MADV_DONTNEED);
  }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool exists_ = false;
};

Result<TrackedPaths, std::string> ask_git(const std::string& work_tree,
                                          const std::string& index_path,
                                          std::string_view prefix,
                                          std::string_view why) {
  Command command;
  command.program = "git";
  command.args = {"-C", work_tree, "ls-files", "-z", "--stage"};
  // The work tree's own repository and index, whatever this process was
  // started with.
  command.unset_env = {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE",
                       "GIT_COMMON_DIR", "GIT_NAMESPACE"};
  command.set_env = {{"GIT_OPTIONAL_LOCKS", "0"}};
  const std::string failed = "cannot read the git index " + index_path + " (" +
                             std::string(why) + "), and git ls-files failed: ";
  auto done = run_command(command);
  if (!done.ok()) {
    return fail(failed + describe_os_error(done.error().error));
  }
  if (!done.value().succeeded()) {
    std::string reason = done.value().err;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
      reason.pop_back();
    }
    if (reason.empty()) {
      reason = "exit status " + std::to_string(done.value().exit_code);
    }
    return fail(failed + reason);
  }
  auto paths = parse_ls_files_stage(done.value().out, prefix);
  if (!paths.ok()) return fail(failed + "its output could not be read");
  return std::move(paths.value());
}

}  // namespace

bool TrackedPaths::add(std::string_view path, bool gitlink) {
  if (count_ > 0) {
    if (path == last_) return true;
    if (path < std::string_view(last_)) return false;
  }
  std::size_t shared = 0;
  if (count_ % k_block == 0) {
    blocks_.push_back(static_cast<std::uint32_t>(data_.size()));
  } else {
    const std::size_t most = std::min(path.size(), last_.size());
    while (shared < most && path[shared] == last_[shared]) ++shared;
  }
  put_varint(data_, shared);
  put_varint(data_, path.size() - shared);
  data_.append(path.substr(shared));
  data_ += gitlink ? '\1' : '\0';
  last_.assign(path);
  ++count_;
  return true;
}

std::string_view TrackedPaths::head_of(std::size_t block) const {
  std::size_t at = blocks_[block];
  (void)get_varint(data_, at);
  const std::size_t length = get_varint(data_, at);
  return std::string_view(data_).substr(at, length);
}

std::optional<TrackedPaths::Found> TrackedPaths::lower_bound(
    std::string_view key) const {
  if (count_ == 0) return std::nullopt;
  // The last block whose first path is not above the key.
  std::size_t low = 0;
  std::size_t high = blocks_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (head_of(middle) <= key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  Found found;
  if (low == 0) {
    std::size_t at = blocks_[0];
    (void)get_varint(data_, at);
    const std::size_t length = get_varint(data_, at);
    found.path.assign(data_, at, length);
    found.gitlink = data_[at + length] != '\0';
    return found;
  }
  const std::size_t block = low - 1;
  std::size_t at = blocks_[block];
  const std::size_t stop =
      block + 1 < blocks_.size() ? blocks_[block + 1] : data_.size();
  while (at < stop) {
    const std::size_t shared = get_varint(data_, at);
    const std::size_t length = get_varint(data_, at);
    found.path.resize(shared);
    found.path.append(data_, at, length);
    at += length;
    found.gitlink = data_[at++] != '\0';
    if (std::string_view(found.path) >= key) return found;
  }
  if (block + 1 == blocks_.size()) return std::nullopt;
  at = blocks_[block + 1];
  (void)get_varint(data_, at);
  const std::size_t length = get_varint(data_, at);
  found.path.assign(data_, at, length);
  found.gitlink = data_[at + length] != '\0';
  return found;
}

bool TrackedPaths::contains(std::string_view path) const {
  const auto found = lower_bound(path);
  return found && found->path == path;
}

bool TrackedPaths::is_gitlink(std::string_view path) const {
  const auto found = lower_bound(path);
  return found && found->path == path && found->gitlink;
}

bool TrackedPaths::holds_below(std::string_view dir) const {
  std::string prefix(dir);
  prefix += '/';
  const auto found = lower_bound(prefix);
  return found && std::string_view(found->path).starts_with(prefix);
}

Result<TrackedPaths, IndexFailure> parse_git_index(std::string_view bytes,
                                                   std::string_view prefix) {
  return parse_index(bytes, prefix, {});
}

Result<TrackedPaths, IndexFailure> parse_ls_files_stage(
    std::string_view out, std::string_view prefix) {
  // "<mode> <object> <stage>\t<path>\0" per entry, in the index's order.
  std::vector<std::pair<std::string_view, bool>> entries;
  while (!out.empty()) {
    const std::size_t end = out.find('\0');
    if (end == std::string_view::npos) return fail(IndexFailure::damaged);
    const std::string_view record = out.substr(0, end);
    out.remove_prefix(end + 1);
    const std::size_t tab = record.find('\t');
    if (tab == std::string_view::npos || tab + 1 == record.size()) {
      return fail(IndexFailure::damaged);
    }
    const std::string_view path = record.substr(tab + 1);
    if (path.starts_with(prefix)) {
      entries.emplace_back(path, record.starts_with("160000 "));
    }
  }
  std::sort(entries.begin(), entries.end());
  TrackedPaths paths;
  for (const auto& [path, gitlink] : entries) (void)paths.add(path, gitlink);
  return paths;
}

Result<TrackedPaths, std::string> read_tracked_paths(
    const std::string& work_tree, const std::string& index_path,
    std::string_view prefix) {
  MappedFile file;
  if (const int code = file.open(index_path)) {
    return fail("cannot read the git index " + index_path + ": " +
                describe_errno(code));
  }
  if (!file.exists()) return TrackedPaths{};
  const std::function<void(std::size_t)> release = [&file](std::size_t upto) {
    file.release(upto);
  };
  auto parsed = parse_index(file.bytes(), prefix, release);
  if (parsed.ok()) return std::move(parsed.value());
  return ask_git(work_tree, index_path, prefix,
                 parsed.error() == IndexFailure::unsupported
                     ? "a format this reader does not take"
                     : "not an index this reader can read");
}

}  // namespace hushtally::util
