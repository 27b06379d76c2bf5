#include "util/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "util/file.h"
#include "util/result.h"
#include "util/text.h"
#include "util/writer.h"

namespace hushtally::util {
namespace {

constexpr std::size_t k_none = static_cast<std::size_t>(-1);

// Directories on the current branch keep their descriptors up to this many;
// shallower ones are closed and reopened through ".." on the way back up, so
// a tree of any depth fits in the descriptor limit.
constexpr std::size_t k_max_open_dirs = 64;
// The buffer directory entries are read into, in 8-byte words (the
// records' alignment): 32 KiB, as a DIR stream's.
constexpr std::size_t k_dirents_words = 32 * 1024 / 8;

#ifdef O_PATH
constexpr int k_lookup_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int k_lookup_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::string display(std::string_view path) {
  return is_valid_utf8(path) ? std::string(path) : lossy_utf8(path);
}

WalkError error_at(std::string_view what, std::string_view path, int code) {
  std::string message(what);
  message += ' ';
  message += display(path);
  message += ": ";
  message += describe_os_error(std::error_code(code, std::system_category()));
  return WalkError{std::move(message)};
}

// The contents of the regular file at `path` (relative to `dirfd`), or
// nothing when there is none: missing, a symbolic link not followed, a
// directory, a FIFO or another special file. Fails with errno otherwise.
Result<std::optional<std::string>, int> read_regular_file(
    int dirfd, const std::string& path, Follow follow) {
  auto text = read_file(path, follow, dirfd);
  if (text.ok()) return std::optional<std::string>(std::move(text.value()));
  const int code = text.error().code;
  if (text.error().not_regular() || code == ENOENT || code == ENOTDIR ||
      code == ELOOP || code == ENXIO || code == EISDIR || code == EINVAL) {
    return std::optional<std::string>();
  }
  return fail(code);
}

bool is_absolute(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

std::string join(std::string_view dir, std::string_view path) {
  if (is_absolute(path) || dir.empty()) return std::string(path);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += path;
  return out;
}

std::string_view trim_line_end(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                           text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::file;
  if (S_ISDIR(mode)) return EntryKind::directory;
  if (S_ISLNK(mode)) return EntryKind::symlink;
  return EntryKind::other;
}

// The branch a git directory's HEAD names, for onbranch: conditions.
std::optional<std::string> checked_out_branch(const std::string& git_dir) {
  auto head = read_regular_file(AT_FDCWD, join(git_dir, "HEAD"), Follow::yes);
  if (!head.ok() || !head.value()) return std::nullopt;
  constexpr std::string_view k_prefix = "ref: refs/heads/";
  const std::string_view text = trim_line_end(*head.value());
  if (!text.starts_with(k_prefix)) return std::nullopt;
  return std::string(text.substr(k_prefix.size()));
}

// What a directory holds that matters for the ignore rules.
struct Markers {
  bool repository = false;  // a .git or .jj entry
  bool git = false;         // a .git entry: the exclude file is reachable
  bool gitignore = false;
  bool ignore = false;
};

// The ignore rules a directory contributes.
struct Level {
  std::size_t base = 0;       // where paths relative to it start in the buffer
  std::size_t repo = k_none;  // level of its repository's root, if any
  IgnoreList dot_ignore;
  IgnoreList git_ignore;
  IgnoreList repo_exclude;        // at a repository root only
  IgnoreList configured_exclude;  // at a repository root only
};

// Where a repository keeps what git reads, relative to the repository's
// directory or absolute: its own git directory, and the common one holding
// config and info/exclude (another only for a linked worktree).
struct GitDirs {
  std::string git_dir;
  std::string common_dir;
};

struct Child {
  std::size_t offset = 0;  // into Frame::names, NUL-terminated there
  std::size_t size = 0;
  unsigned char type = DT_UNKNOWN;
};

// A directory being walked.
struct Frame {
  int fd = -1;    // -1 while closed to save descriptors
  dev_t dev = 0;  // identity, recorded when the descriptor is closed
  ino_t ino = 0;
  std::string names;
  std::vector<Child> children;
  std::size_t next = 0;
  std::size_t out_len = 0;  // the path buffers up to the children's names
  std::size_t abs_len = 0;
  Level level;
};

void close_frame(Frame& frame) {
  if (frame.fd >= 0) ::close(frame.fd);
  frame.fd = -1;
}

class Walk {
 public:
  Walk(const WalkOptions& options, const WalkVisitor& visit)
      : options_(options), visit_(visit) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    for (Frame& frame : frames_) close_frame(frame);
  }

  std::optional<WalkError> run(std::string_view root);

 private:
  std::optional<WalkError> load_ancestors(const std::string& real);
  std::optional<WalkError> push(int fd);
  std::optional<WalkError> read_children(Frame& frame, Markers& markers,
                                         std::size_t path_len);
  std::optional<WalkError> pop();
  std::optional<WalkError> step();
  void limit_open_frames();

  std::optional<WalkError> load_level(Level& level, std::size_t index,
                                      int dirfd, const Markers& markers,
                                      std::string_view dir,
                                      std::string_view real_dir);
  std::optional<WalkError> read_ignore(IgnoreList& list, int dirfd,
                                       const std::string& path,
                                       std::string_view dir, Follow follow);
  Result<std::optional<GitDirs>, WalkError> find_git_dirs(int dirfd,
                                                          std::string_view dir);
  std::optional<WalkError> load_configured_exclude(
      Level& level, int dirfd, std::string_view dir, std::string_view real_dir,
      const std::optional<GitDirs>& dirs);
  Result<std::optional<std::string>, int> read_config(const std::string& path);

  const Level& level_at(std::size_t index) const {
    return index < ancestors_.size() ? ancestors_[index]
                                     : frames_[index - ancestors_.size()].level;
  }
  bool is_ignored(std::string_view name, bool is_dir) const;
  bool is_excluded(std::string_view name, bool is_dir) const;

  const WalkOptions& options_;
  const WalkVisitor& visit_;
  std::string out_;  // the entry's path as the caller spelled the root
  std::string abs_;  // the same entry below the root's real path
  std::vector<Level> ancestors_;
  std::vector<Frame> frames_;  // reused across directories; depth_ in use
  std::size_t depth_ = 0;
  std::size_t first_open_ = 0;  // frames before it have closed descriptors
  std::vector<std::uint64_t> dirents_;  // see read_children
  // Configuration files by path, read once per walk however many
  // repositories it meets.
  std::map<std::string, std::optional<std::string>, std::less<>> configs_;
};

std::optional<WalkError> Walk::run(std::string_view root) {
  if (root.find('\0') != std::string_view::npos) {
    return error_at("failed to read metadata of", root, EINVAL);
  }
  const std::string root_path(root);
  struct stat info {};
  if (::stat(root_path.c_str(), &info) != 0) {
    return error_at("failed to read metadata of", root, errno);
  }
  const EntryKind kind = kind_of_mode(info.st_mode);
  visit_(WalkEntry{root, kind, 0, AT_FDCWD, root});
  if (kind != EntryKind::directory) return std::nullopt;

  const int fd =
      open_at(AT_FDCWD, root_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return error_at("failed to open directory", root, errno);
  char* real = ::realpath(root_path.c_str(), nullptr);
  if (real == nullptr) {
    const int code = errno;
    ::close(fd);
    return error_at("failed to resolve the real path of", root, code);
  }
  abs_ = real;
  std::free(real);
  if (auto error = load_ancestors(abs_)) {
    ::close(fd);
    return error;
  }
  out_ = root_path;
  if (auto error = push(fd)) return error;
  while (depth_ > 0) {
    if (auto error = step()) return error;
  }
  return std::nullopt;
}

std::optional<WalkError> Walk::load_ancestors(const std::string& real) {
  if (real == "/") return std::nullopt;
  // Every proper prefix of the real path that ends before a separator: "/"
  // and "/home" for "/home/me".
  for (std::size_t end = 0; end != std::string::npos;
       end = real.find('/', end + 1)) {
    std::string dir = end == 0 ? std::string("/") : real.substr(0, end);
    const int fd = open_at(AT_FDCWD, dir.c_str(), k_lookup_flags);
    if (fd < 0) return error_at("failed to open directory", dir, errno);
    const UniqueFd guard(fd);
    Markers markers;
    struct stat info {};
    markers.git = ::fstatat(fd, ".git", &info, AT_SYMLINK_NOFOLLOW) == 0;
    markers.repository =
        markers.git || ::fstatat(fd, ".jj", &info, AT_SYMLINK_NOFOLLOW) == 0;
    markers.gitignore = true;
    markers.ignore = true;
    if (dir.back() != '/') dir += '/';
    Level& level = ancestors_.emplace_back();
    level.base = dir.size();
    if (auto error =
            load_level(level, ancestors_.size() - 1, fd, markers, dir, dir)) {
      return error;
    }
  }
  return std::nullopt;
}

std::optional<WalkError> Walk::push(int fd) {
  const std::size_t path_len = out_.size();
  if (out_.back() != '/') out_ += '/';
  if (abs_.back() != '/') abs_ += '/';
  if (frames_.size() == depth_) frames_.emplace_back();
  Frame& frame = frames_[depth_];
  frame.fd = fd;
  ++depth_;
  limit_open_frames();
  frame.out_len = out_.size();
  frame.abs_len = abs_.size();
  Markers markers;
  if (auto error = read_children(frame, markers, path_len)) return error;
  frame.level = Level{};
  frame.level.base = frame.abs_len;
  return load_level(frame.level, ancestors_.size() + depth_ - 1, frame.fd,
                    markers, std::string_view(out_).substr(0, frame.out_len),
                    std::string_view(abs_).substr(0, frame.abs_len));
}

std::optional<WalkError> Walk::read_children(Frame& frame, Markers& markers,
                                             std::size_t path_len) {
  frame.names.clear();
  frame.children.clear();
  frame.next = 0;
  // getdents64 into one buffer for the whole walk: a DIR stream would cost
  // a system call and an allocation of its own for each directory.
  if (dirents_.empty()) dirents_.resize(k_dirents_words);
  auto* const bytes = reinterpret_cast<char*>(dirents_.data());
  const std::size_t capacity = dirents_.size() * sizeof(dirents_[0]);
  for (;;) {
    const ssize_t filled = ::getdents64(frame.fd, bytes, capacity);
    if (filled < 0) {
      if (errno == EINTR) continue;
      return error_at("failed to read directory",
                      std::string_view(out_).substr(0, path_len), errno);
    }
    if (filled == 0) break;
    for (std::size_t at = 0; at < static_cast<std::size_t>(filled);) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(bytes + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.') {
        const std::string_view hidden(name);
        if (hidden == ".git") {
          markers.git = markers.repository = true;
        } else if (hidden == ".jj") {
          markers.repository = true;
        } else if (hidden == ".gitignore") {
          markers.gitignore = true;
        } else if (hidden == ".ignore") {
          markers.ignore = true;
        }
        if (hidden == "." || hidden == ".." ||
            skips_name(hidden, options_.hidden)) {
          continue;
        }
      }
      const std::size_t size = std::strlen(name);
      frame.children.push_back(Child{frame.names.size(), size, entry->d_type});
      frame.names.append(name, size + 1);
    }
  }
  const char* names = frame.names.data();
  std::sort(frame.children.begin(), frame.children.end(),
            [names](const Child& a, const Child& b) {
              return std::string_view(names + a.offset, a.size) <
                     std::string_view(names + b.offset, b.size);
            });
  return std::nullopt;
}

void Walk::limit_open_frames() {
  if (depth_ - first_open_ <= k_max_open_dirs) return;
  Frame& oldest = frames_[first_open_++];
  struct stat info {};
  if (::fstat(oldest.fd, &info) == 0) {
    oldest.dev = info.st_dev;
    oldest.ino = info.st_ino;
  }
  close_frame(oldest);
}

std::optional<WalkError> Walk::pop() {
  Frame& top = frames_[depth_ - 1];
  if (depth_ >= 2 && depth_ - 2 < first_open_) {
    Frame& parent = frames_[depth_ - 2];
    const std::string_view parent_path =
        std::string_view(out_).substr(0, parent.out_len);
    const int fd = open_at(top.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      return error_at("failed to reopen directory", parent_path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_dev != parent.dev ||
        info.st_ino != parent.ino) {
      ::close(fd);
      return WalkError{"directory " + display(parent_path) +
                       " was moved while it was walked"};
    }
    parent.fd = fd;
    first_open_ = depth_ - 2;
  }
  close_frame(top);
  --depth_;
  return std::nullopt;
}

std::optional<WalkError> Walk::step() {
  Frame& top = frames_[depth_ - 1];
  if (top.next == top.children.size()) return pop();
  const Child child = top.children[top.next++];
  const char* name = top.names.data() + child.offset;
  const std::string_view name_view(name, child.size);
  out_.resize(top.out_len);
  out_.append(name_view);
  abs_.resize(top.abs_len);
  abs_.append(name_view);

  EntryKind kind = EntryKind::other;
  switch (child.type) {
    case DT_REG:
      kind = EntryKind::file;
      break;
    case DT_DIR:
      kind = EntryKind::directory;
      break;
    case DT_LNK:
      kind = EntryKind::symlink;
      break;
    case DT_UNKNOWN: {
      // Some file systems do not report types; only then is a stat needed.
      struct stat info {};
      if (::fstatat(top.fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;  // gone meanwhile
        return error_at("failed to read metadata of", out_, errno);
      }
      kind = kind_of_mode(info.st_mode);
      break;
    }
    default:
      break;
  }
  const bool is_dir = kind == EntryKind::directory;
  if (is_excluded(name_view, is_dir) || is_ignored(name_view, is_dir)) {
    return std::nullopt;
  }
  visit_(WalkEntry{out_, kind, depth_, top.fd, name_view});
  if (!is_dir) return std::nullopt;
  const int fd =
      open_at(top.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    // Removed or replaced by something that is not a directory meanwhile.
    if (code == ENOENT || code == ENOTDIR || code == ELOOP) return std::nullopt;
    return error_at("failed to open directory", out_, code);
  }
  return push(fd);
}

bool Walk::is_excluded(std::string_view name, bool is_dir) const {
  if (options_.exclude.empty()) return false;
  // frames_[0] is the root, whose children's names start at its out_len.
  const std::string_view relative =
      std::string_view(out_).substr(frames_[0].out_len);
  return options_.exclude.match(relative, name, is_dir) == IgnoreMatch::ignore;
}

bool Walk::is_ignored(std::string_view name, bool is_dir) const {
  const std::size_t current = ancestors_.size() + depth_ - 1;
  const std::string_view path = abs_;
  for (std::size_t i = current + 1; i-- > 0;) {
    const Level& level = level_at(i);
    if (level.dot_ignore.empty()) continue;
    const IgnoreMatch verdict =
        level.dot_ignore.match(path.substr(level.base), name, is_dir);
    if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
  }
  const std::size_t repo = level_at(current).repo;
  if (repo == k_none) return false;
  for (std::size_t i = current + 1; i-- > repo;) {
    const Level& level = level_at(i);
    if (level.git_ignore.empty()) continue;
    const IgnoreMatch verdict =
        level.git_ignore.match(path.substr(level.base), name, is_dir);
    if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
  }
  const Level& root = level_at(repo);
  const std::string_view relative = path.substr(root.base);
  for (const IgnoreList* list :
       {&root.repo_exclude, &root.configured_exclude}) {
    if (list->empty()) continue;
    const IgnoreMatch verdict = list->match(relative, name, is_dir);
    if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
  }
  return false;
}

std::optional<WalkError> Walk::load_level(Level& level, std::size_t index,
                                          int dirfd, const Markers& markers,
                                          std::string_view dir,
                                          std::string_view real_dir) {
  const std::size_t parent_repo =
      index == 0 ? k_none : level_at(index - 1).repo;
  level.repo = markers.repository ? index : parent_repo;
  if (markers.ignore) {
    if (auto error =
            read_ignore(level.dot_ignore, dirfd, ".ignore", dir, Follow::no)) {
      return error;
    }
  }
  if (level.repo == k_none) return std::nullopt;
  if (markers.gitignore) {
    if (auto error = read_ignore(level.git_ignore, dirfd, ".gitignore", dir,
                                 Follow::no)) {
      return error;
    }
  }
  if (level.repo != index) return std::nullopt;
  std::optional<GitDirs> dirs;
  if (markers.git) {
    auto found = find_git_dirs(dirfd, dir);
    if (!found.ok()) return found.error();
    dirs = std::move(found.value());
  }
  if (dirs) {
    if (auto error = read_ignore(level.repo_exclude, dirfd,
                                 join(dirs->common_dir, "info/exclude"), dir,
                                 Follow::yes)) {
      return error;
    }
  }
  return load_configured_exclude(level, dirfd, dir, real_dir, dirs);
}

std::optional<WalkError> Walk::read_ignore(IgnoreList& list, int dirfd,
                                           const std::string& path,
                                           std::string_view dir,
                                           Follow follow) {
  auto text = read_regular_file(dirfd, path, follow);
  if (!text.ok()) {
    return error_at("failed to read ignore file", join(dir, path),
                    text.error());
  }
  if (text.value()) list = IgnoreList::parse(*text.value());
  return std::nullopt;
}

Result<std::optional<GitDirs>, WalkError> Walk::find_git_dirs(
    int dirfd, std::string_view dir) {
  // A .git file ("gitdir: <path>") belongs to a linked worktree or a
  // submodule; a worktree shares the configuration and exclude file of its
  // main repository, which its git directory names in "commondir".
  auto gitfile = read_regular_file(dirfd, ".git", Follow::no);
  if (!gitfile.ok()) {
    return fail(error_at("failed to read", join(dir, ".git"), gitfile.error()));
  }
  if (!gitfile.value()) return std::optional<GitDirs>(GitDirs{".git", ".git"});
  const std::string_view text = trim_line_end(*gitfile.value());
  constexpr std::string_view k_prefix = "gitdir: ";
  if (text.substr(0, k_prefix.size()) != k_prefix) {
    return std::optional<GitDirs>();
  }
  GitDirs dirs;
  dirs.git_dir = std::string(text.substr(k_prefix.size()));
  dirs.common_dir = dirs.git_dir;
  const std::string commondir_path = join(dirs.git_dir, "commondir");
  auto commondir = read_regular_file(dirfd, commondir_path, Follow::yes);
  if (!commondir.ok()) {
    return fail(error_at("failed to read", join(dir, commondir_path),
                         commondir.error()));
  }
  if (commondir.value()) {
    const std::string_view target = trim_line_end(*commondir.value());
    if (!target.empty()) dirs.common_dir = join(dirs.git_dir, target);
  }
  return std::optional<GitDirs>(std::move(dirs));
}

Result<std::optional<std::string>, int> Walk::read_config(
    const std::string& path) {
  const auto cached = configs_.find(path);
  if (cached != configs_.end()) return cached->second;
  auto text = read_regular_file(AT_FDCWD, path, Follow::yes);
  if (!text.ok()) return fail(text.error());
  configs_.emplace(path, text.value());
  return std::move(text.value());
}

std::optional<WalkError> Walk::load_configured_exclude(
    Level& level, int dirfd, std::string_view dir, std::string_view real_dir,
    const std::optional<GitDirs>& dirs) {
  const GitEnvironment& environment = options_.environment;
  std::vector<std::string> files;
  if (environment.config_system) files.push_back(*environment.config_system);
  for (std::string& file : environment.config_files()) {
    files.push_back(std::move(file));
  }
  ConfigContext context;
  context.home = environment.home;
  if (dirs) {
    files.push_back(join(join(real_dir, dirs->common_dir), "config"));
    // Conditions match the git directory's real path, as git does first.
    std::string git_dir = join(real_dir, dirs->git_dir);
    if (char* real = ::realpath(git_dir.c_str(), nullptr)) {
      git_dir = real;
      std::free(real);
    }
    context.branch = checked_out_branch(git_dir);
    context.git_dir = std::move(git_dir);
  }
  auto setting = configured_excludes_file(
      files, context,
      [this](const std::string& path) { return read_config(path); });
  if (!setting.ok()) {
    return error_at("failed to read git configuration", setting.error().path,
                    setting.error().code);
  }
  const std::optional<std::string> path =
      setting.value() ? std::move(setting.value())
                      : environment.default_excludes_file();
  if (!path || path->empty()) return std::nullopt;
  // A relative setting is taken from the repository's top directory, where
  // git itself runs.
  return read_ignore(level.configured_exclude, dirfd, *path, dir, Follow::yes);
}

}  // namespace

bool skips_name(std::string_view name, Hidden hidden) {
  if (!name.starts_with('.')) return false;
  // A repository's own store is never source, even when hidden entries are
  // walked.
  return hidden == Hidden::skip || name == ".git" || name == ".jj";
}

std::optional<WalkError> walk(std::string_view root, const WalkOptions& options,
                              const WalkVisitor& visit) {
  Walk walk(options, visit);
  return walk.run(root);
}

}  // namespace hushtally::util
