#include "util/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "util/file.h"
#include "util/git_index.h"
#include "util/queue.h"
#include "util/result.h"
#include "util/text.h"
#include "util/writer.h"

namespace hushtally::util {
namespace {

// Whether `name`, a hidden name, is one a walk may keep (as a file or as a
// directory entered for its kept files).
bool may_keep(std::span<const KeptHidden> kept, std::string_view name) {
  for (const KeptHidden& entry : kept) {
    if (entry.directory.empty() ? entry.name == name : entry.directory == name)
      return true;
  }
  return false;
}

// Whether the walk keeps the entry `name`: in the hidden directory
// `inside` entered for its kept files (when that is not empty), or else a
// hidden entry of its own. A directory kept is entered for its files.
const KeptHidden* kept_entry(std::span<const KeptHidden> kept,
                             std::string_view inside, std::string_view name,
                             bool is_dir) {
  for (const KeptHidden& entry : kept) {
    if (!inside.empty()) {
      if (!is_dir && entry.directory == inside && entry.name == name) {
        return &entry;
      }
    } else if (is_dir ? entry.directory == name
                      : entry.directory.empty() && entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

// The buffer directory entries are read into, in 8-byte words (the
// records' alignment): 32 KiB, as a DIR stream's.
constexpr std::size_t k_dirents_words = 32 * 1024 / 8;
// A directory with more files than this shares them out in batches of this
// many, so one huge directory keeps every thread busy.
constexpr std::size_t k_batch_files = 256;

constexpr int k_dir_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

// Path order: names byte by byte, a directory before what it holds (the
// separator sorts below every byte a name can hold).
bool before_in_path_order(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const auto x = a[i] == '/' ? 0 : static_cast<unsigned char>(a[i]);
    const auto y = b[i] == '/' ? 0 : static_cast<unsigned char>(b[i]);
    return x < y;
  }
  return a.size() < b.size();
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

// Where a repository keeps what git reads, relative to the repository's
// directory or absolute: its own git directory (with its index), and the
// common one holding config and info/exclude (another only for a linked
// worktree).
struct GitDirs {
  std::string git_dir;
  std::string common_dir;
};

// What a git work tree tracks, read once, when a walk first needs it.
// Only the paths below `prefix` are kept: a walk of one directory of a
// large repository asks about nothing else.
class Tracked {
 public:
  Tracked(std::string work_tree, std::string index_path, std::string prefix)
      : work_tree_(std::move(work_tree)),
        index_path_(std::move(index_path)),
        prefix_(std::move(prefix)) {}

  const Result<TrackedPaths, std::string>& paths() {
    std::call_once(once_, [this] {
      paths_.emplace(read_tracked_paths(work_tree_, index_path_, prefix_));
    });
    return *paths_;
  }

 private:
  std::string work_tree_;
  std::string index_path_;
  std::string prefix_;
  std::once_flag once_;
  std::optional<Result<TrackedPaths, std::string>> paths_;
};

// The ignore rules one directory adds, shared read-only by everything
// below it. A directory that adds none shares its parent's.
struct Rules {
  std::shared_ptr<const Rules> parent;
  std::size_t base = 0;  // where paths relative to it start in a real path
  const Rules* repo = nullptr;  // its repository's root, this one or above
  IgnoreList dot_ignore;
  IgnoreList git_ignore;
  IgnoreList repo_exclude;           // at a repository root only
  IgnoreList configured_exclude;     // at a repository root only
  std::shared_ptr<Tracked> tracked;  // at a git repository root only
};

// A directory read, shared by the tasks that still need its descriptor:
// the batches of its files and the subdirectories to be opened from it.
struct Listing {
  Listing(UniqueFd descriptor, std::atomic<std::size_t>& open_count)
      : fd(std::move(descriptor)), open(open_count) {
    open.fetch_add(1);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  ~Listing() { open.fetch_sub(1); }

  UniqueFd fd;
  std::atomic<std::size_t>& open;
  std::string rel;  // below the root, "" for the root itself
  std::size_t depth = 0;
  std::string names;  // the kept files' names, each NUL-terminated
  struct File {
    std::size_t offset = 0;
    std::size_t size = 0;
    EntryKind kind = EntryKind::file;
  };
  std::vector<File> files;
};

// A directory to read.
struct DirTask {
  // The directory it is in, open; none when it is opened from the root.
  std::shared_ptr<const Listing> parent;
  std::string rel;          // below the root
  std::size_t name_at = 0;  // where its name starts in rel
  std::size_t depth = 1;
  std::shared_ptr<const Rules> rules;  // what applies to it, from above
  // Inside an ignored directory entered for what the index tracks there:
  // only tracked entries are kept.
  bool tracked_only = false;
  // A hidden directory entered only for the files the walk keeps in it
  // (KeptHidden): its name, or empty.
  std::string_view kept_for;
};

// Files of one directory to visit: [begin, end) of its kept files.
struct FileBatch {
  std::shared_ptr<const Listing> listing;
  std::size_t begin = 0;
  std::size_t end = 0;
};

using Task = std::variant<DirTask, FileBatch>;

struct Child {
  std::size_t offset = 0;  // into the names, NUL-terminated there
  std::size_t size = 0;
  unsigned char type = DT_UNKNOWN;
};

// The first error in path order, of those met so far.
class FirstError {
 public:
  void offer(std::string_view key, WalkError error) {
    const std::lock_guard lock(mutex_);
    if (error_ && !before_in_path_order(key, key_)) return;
    key_.assign(key);
    error_ = std::move(error);
    any_.store(true);
  }
  // Whether an error was met at or before `key`: nothing there can matter.
  bool settled_before(std::string_view key) {
    if (!any_.load()) return false;
    const std::lock_guard lock(mutex_);
    return !before_in_path_order(key, key_);
  }
  std::optional<WalkError> take() { return std::move(error_); }

 private:
  std::mutex mutex_;
  std::atomic<bool> any_ = false;
  std::string key_;
  std::optional<WalkError> error_;
};

std::size_t default_open_budget(std::size_t threads) {
  std::size_t budget = 64 + 16 * (threads - 1);
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY) {
    // Half of what the limit leaves once every thread has a file and a
    // directory open, and the process its usual few.
    const auto soft = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t spare = soft > 64 + 4 * threads
                                  ? (soft - 64 - 4 * threads) / 2
                                  : std::size_t{8};
    budget = std::min(budget, std::max<std::size_t>(spare, 8));
  }
  return budget;
}

class Walk;

// What one thread keeps from directory to directory.
struct Scratch {
  std::vector<std::uint64_t> dirents;  // see read_children
  std::string names;
  std::vector<Child> children;
  std::string out;  // an entry's path as the caller spelled the root
  std::string abs;  // the same entry below the root's real path
  std::string rel;  // the same entry below the root
};

class Walk {
 public:
  Walk(const WalkOptions& options, std::span<const WalkVisitor> visitors)
      : options_(options),
        visitors_(visitors),
        pool_(visitors.size()),
        budget_(options.max_open_directories != 0
                    ? options.max_open_directories
                    : default_open_budget(visitors.size())) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  std::optional<WalkError> run(std::string_view root);

 private:
  void work(std::size_t worker);
  void run_task(std::size_t worker, Task& task, Scratch& scratch);
  void read_directory(std::size_t worker, DirTask& task, Scratch& scratch);
  void visit_files(std::size_t worker, const Listing& listing,
                   std::size_t begin, std::size_t end, Scratch& scratch);
  UniqueFd open_directory(const DirTask& task, int& code) const;
  UniqueFd open_from_root(const std::string& rel, int& code) const;
  std::optional<WalkError> read_children(int fd, Scratch& scratch,
                                         Markers& markers,
                                         std::string_view path);

  Result<std::shared_ptr<const Rules>, WalkError> rules_for(
      const std::shared_ptr<const Rules>& above, int dirfd,
      const Markers& markers, std::string_view dir, std::string_view real_dir,
      std::size_t base);
  std::optional<WalkError> read_ignore(IgnoreList& list, int dirfd,
                                       const std::string& path,
                                       std::string_view dir, Follow follow);
  Result<std::optional<GitDirs>, WalkError> find_git_dirs(int dirfd,
                                                          std::string_view dir);
  std::optional<WalkError> load_configured_exclude(
      Rules& rules, int dirfd, std::string_view dir, std::string_view real_dir,
      const std::optional<GitDirs>& dirs);
  Result<std::optional<std::string>, int> read_config(const std::string& path);
  std::optional<WalkError> load_ancestors(const std::string& real);

  bool is_ignored(const Rules* rules, std::string_view abs,
                  std::string_view name, bool is_dir) const;

  const WalkOptions& options_;
  std::span<const WalkVisitor> visitors_;
  WorkPool<Task> pool_;
  FirstError first_error_;
  const std::size_t budget_;
  std::atomic<std::size_t> open_listings_ = 0;
  int root_fd_ = -1;
  mutable std::atomic<bool> openat2_works_ = true;
  std::string root_given_;
  std::string root_out_;   // the root as given, ending with a separator
  std::string real_root_;  // its real path, ending with a separator
  std::shared_ptr<const Rules> ancestors_;
  // Configuration files by path, read once per walk however many
  // repositories it meets.
  std::mutex configs_mutex_;
  std::map<std::string, std::optional<std::string>, std::less<>> configs_;
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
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
  visitors_[0](WalkEntry{root, kind, 0, AT_FDCWD, root});
  if (kind != EntryKind::directory) return std::nullopt;

  UniqueFd fd(
      open_at(AT_FDCWD, root_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open()) return error_at("failed to open directory", root, errno);
  char* real = ::realpath(root_path.c_str(), nullptr);
  if (real == nullptr) {
    return error_at("failed to resolve the real path of", root, errno);
  }
  real_root_ = real;
  std::free(real);
  if (auto error = load_ancestors(real_root_)) return error;
  if (real_root_.back() != '/') real_root_ += '/';
  root_out_ = root_path;
  if (root_out_.back() != '/') root_out_ += '/';
  root_fd_ = fd.get();

  root_given_ = root_path;
  // The root's descriptor stays open for the whole walk: the directories
  // that cannot keep theirs open are opened from it.
  DirTask task;
  task.depth = 0;
  task.rules = ancestors_;
  pool_.push(0, std::move(task));

  std::vector<std::thread> threads;
  threads.reserve(visitors_.size() - 1);
  for (std::size_t i = 1; i < visitors_.size(); ++i) {
    threads.emplace_back([this, i] { work(i); });
  }
  work(0);
  for (std::thread& thread : threads) thread.join();
  if (failure_) std::rethrow_exception(failure_);
  return first_error_.take();
}

void Walk::work(std::size_t worker) {
  Scratch scratch;
  try {
    while (std::optional<Task> task = pool_.next(worker)) {
      run_task(worker, *task, scratch);
      // The task's references go before it counts as done, so the last
      // descriptor is closed by the time the walk returns.
      task.reset();
      pool_.done();
    }
  } catch (...) {
    {
      const std::lock_guard lock(failure_mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    pool_.stop();
  }
}

void Walk::run_task(std::size_t worker, Task& task, Scratch& scratch) {
  if (auto* dir = std::get_if<DirTask>(&task)) {
    read_directory(worker, *dir, scratch);
    return;
  }
  const FileBatch& batch = std::get<FileBatch>(task);
  visit_files(worker, *batch.listing, batch.begin, batch.end, scratch);
}

UniqueFd Walk::open_from_root(const std::string& rel, int& code) const {
  if (rel.size() < PATH_MAX && openat2_works_.load()) {
    // One call that follows no link anywhere on the way, where the kernel
    // has it.
    struct open_how how {};
    how.flags = static_cast<std::uint64_t>(k_dir_flags);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    for (;;) {
      const long fd =
          ::syscall(SYS_openat2, root_fd_, rel.c_str(), &how, sizeof how);
      if (fd >= 0) return UniqueFd(static_cast<int>(fd));
      if (errno == EINTR || errno == EAGAIN) continue;
      // An older kernel, or a sandbox that forbids the call: name by name.
      if (errno != ENOSYS && errno != EPERM) {
        code = errno;
        return UniqueFd();
      }
      openat2_works_.store(false);
      break;
    }
  }
  UniqueFd at;
  int from = root_fd_;
  std::size_t start = 0;
  std::string name;
  while (start < rel.size()) {
    const std::size_t slash = std::min(rel.find('/', start), rel.size());
    name.assign(rel, start, slash - start);
    UniqueFd next(open_at(from, name.c_str(), k_dir_flags));
    if (!next.is_open()) {
      code = errno;
      return UniqueFd();
    }
    at = std::move(next);
    from = at.get();
    start = slash + 1;
  }
  return at;
}

UniqueFd Walk::open_directory(const DirTask& task, int& code) const {
  if (task.depth == 0) {
    const int fd = ::fcntl(root_fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) code = errno;
    return UniqueFd(fd);
  }
  if (task.parent) {
    const std::string name = task.rel.substr(task.name_at);
    const int fd = open_at(task.parent->fd.get(), name.c_str(), k_dir_flags);
    if (fd < 0) code = errno;
    return UniqueFd(fd);
  }
  return open_from_root(task.rel, code);
}

void Walk::read_directory(std::size_t worker, DirTask& task, Scratch& scratch) {
  if (first_error_.settled_before(task.rel)) return;
  std::string& out = scratch.out;
  if (task.depth == 0) {
    out = root_given_;
  } else {
    out = root_out_;
    out += task.rel;
  }
  int code = 0;
  UniqueFd fd = open_directory(task, code);
  task.parent.reset();
  if (!fd.is_open()) {
    // Removed or replaced by something that is not a directory meanwhile.
    if (code == ENOENT || code == ENOTDIR || code == ELOOP) return;
    first_error_.offer(task.rel,
                       error_at("failed to open directory", out, code));
    return;
  }
  Markers markers;
  if (auto error = read_children(fd.get(), scratch, markers, out)) {
    first_error_.offer(task.rel, std::move(*error));
    return;
  }
  // Paths below this directory, as spelled, really, and below the root.
  out = root_out_;
  out += task.rel;
  if (!task.rel.empty()) out += '/';
  std::string& abs = scratch.abs;
  abs = real_root_;
  abs += task.rel;
  if (!task.rel.empty()) abs += '/';
  std::string& rel = scratch.rel;
  rel = task.rel;
  if (!rel.empty()) rel += '/';
  const std::size_t out_len = out.size();
  const std::size_t abs_len = abs.size();
  const std::size_t rel_len = rel.size();

  auto made = rules_for(task.rules, fd.get(), markers, out, abs, abs_len);
  if (!made.ok()) {
    first_error_.offer(task.rel, std::move(made.error()));
    return;
  }
  const std::shared_ptr<const Rules> rules = std::move(made.value());

  auto listing = std::make_shared<Listing>(std::move(fd), open_listings_);
  listing->rel = task.rel;
  listing->depth = task.depth;
  // Subdirectories are opened from this one while the budget allows;
  // beyond it, from the root (a deep tree's branches).
  const bool keep_open = open_listings_.load() <= budget_;
  const std::size_t child_depth = task.depth + 1;
  const Rules* repo = rules ? rules->repo : nullptr;
  const char* names = scratch.names.data();
  for (const Child& child : scratch.children) {
    const std::string_view name(names + child.offset, child.size);
    out.resize(out_len);
    out.append(name);
    abs.resize(abs_len);
    abs.append(name);
    rel.resize(rel_len);
    rel.append(name);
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
        if (::fstatat(listing->fd.get(), names + child.offset, &info,
                      AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno == ENOENT) continue;  // gone meanwhile
          first_error_.offer(
              rel, error_at("failed to read metadata of", out, errno));
          return;
        }
        kind = kind_of_mode(info.st_mode);
        break;
      }
      default:
        break;
    }
    const bool is_dir = kind == EntryKind::directory;
    const KeptHidden* kept = nullptr;
    if (!task.kept_for.empty() || skips_name(name, options_.hidden)) {
      kept = kept_entry(options_.kept_hidden, task.kept_for, name, is_dir);
      if (kept == nullptr) continue;
    }
    if (!options_.exclude.empty() &&
        options_.exclude.match(rel, name, is_dir) == IgnoreMatch::ignore) {
      continue;
    }
    bool tracked_only = false;
    if (task.tracked_only || is_ignored(rules.get(), abs, name, is_dir)) {
      // Ignore rules never hide what the index tracks.
      if (repo == nullptr || !repo->tracked) continue;
      const auto& paths = repo->tracked->paths();
      if (!paths.ok()) {
        first_error_.offer(rel, WalkError{paths.error()});
        return;
      }
      const std::string_view in_repo = std::string_view(abs).substr(repo->base);
      if (!is_dir) {
        if (!paths.value().contains(in_repo)) continue;
      } else if (!paths.value().is_gitlink(in_repo)) {
        if (!paths.value().holds_below(in_repo)) continue;
        tracked_only = true;
      }
    }
    if (!is_dir) {
      listing->files.push_back({listing->names.size(), child.size, kind});
      listing->names.append(names + child.offset, child.size + 1);
      continue;
    }
    visitors_[worker](
        WalkEntry{out, kind, child_depth, listing->fd.get(), name});
    DirTask sub;
    if (keep_open) sub.parent = listing;
    sub.rel = rel;
    sub.name_at = rel_len;
    sub.depth = child_depth;
    sub.rules = rules;
    sub.tracked_only = tracked_only;
    if (kept != nullptr) sub.kept_for = kept->directory;
    pool_.push(worker, std::move(sub));
  }
  // The files last, so this thread takes them first: a directory's files
  // are read while its descriptor is still warm.
  const std::size_t count = listing->files.size();
  if (count <= k_batch_files) {
    visit_files(worker, *listing, 0, count, scratch);
    return;
  }
  for (std::size_t begin = 0; begin < count; begin += k_batch_files) {
    pool_.push(worker, FileBatch{listing, begin,
                                 std::min(count, begin + k_batch_files)});
  }
}

void Walk::visit_files(std::size_t worker, const Listing& listing,
                       std::size_t begin, std::size_t end, Scratch& scratch) {
  std::string& out = scratch.out;
  out = root_out_;
  out += listing.rel;
  if (!listing.rel.empty()) out += '/';
  const std::size_t out_len = out.size();
  for (std::size_t i = begin; i < end; ++i) {
    const Listing::File& file = listing.files[i];
    const std::string_view name(listing.names.data() + file.offset, file.size);
    out.resize(out_len);
    out.append(name);
    visitors_[worker](
        WalkEntry{out, file.kind, listing.depth + 1, listing.fd.get(), name});
  }
}

std::optional<WalkError> Walk::read_children(int fd, Scratch& scratch,
                                             Markers& markers,
                                             std::string_view path) {
  scratch.names.clear();
  scratch.children.clear();
  // getdents64 into one buffer per thread: a DIR stream would cost a
  // system call and an allocation of its own for each directory.
  if (scratch.dirents.empty()) scratch.dirents.resize(k_dirents_words);
  auto* const bytes = reinterpret_cast<char*>(scratch.dirents.data());
  const std::size_t capacity =
      scratch.dirents.size() * sizeof(scratch.dirents[0]);
  for (;;) {
    const ssize_t filled = ::getdents64(fd, bytes, capacity);
    if (filled < 0) {
      if (errno == EINTR) continue;
      // The directory was removed while it was read: like one removed
      // before it was opened, it is gone, and so is all it held.
      if (errno == ENOENT) {
        markers = Markers{};
        scratch.names.clear();
        scratch.children.clear();
        return std::nullopt;
      }
      return error_at("failed to read directory", path, errno);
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
            (skips_name(hidden, options_.hidden) &&
             !may_keep(options_.kept_hidden, hidden))) {
          continue;
        }
      }
      const std::size_t size = std::strlen(name);
      scratch.children.push_back(
          Child{scratch.names.size(), size, entry->d_type});
      scratch.names.append(name, size + 1);
    }
  }
  const char* names = scratch.names.data();
  std::sort(scratch.children.begin(), scratch.children.end(),
            [names](const Child& a, const Child& b) {
              return std::string_view(names + a.offset, a.size) <
                     std::string_view(names + b.offset, b.size);
            });
  return std::nullopt;
}

std::optional<WalkError> Walk::load_ancestors(const std::string& real) {
  if (real == "/") return std::nullopt;
  // Every proper prefix of the real path that ends before a separator: "/"
  // and "/home" for "/home/me".
  for (std::size_t end = 0; end != std::string::npos;
       end = real.find('/', end + 1)) {
    std::string dir = end == 0 ? std::string("/") : real.substr(0, end);
    const int fd = open_at(AT_FDCWD, dir.c_str(),
#ifdef O_PATH
                           O_PATH | O_DIRECTORY | O_CLOEXEC
#else
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC
#endif
    );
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
    auto made = rules_for(ancestors_, fd, markers, dir, dir, dir.size());
    if (!made.ok()) return std::move(made.error());
    ancestors_ = std::move(made.value());
  }
  return std::nullopt;
}

bool Walk::is_ignored(const Rules* rules, std::string_view abs,
                      std::string_view name, bool is_dir) const {
  for (const Rules* level = rules; level; level = level->parent.get()) {
    if (level->dot_ignore.empty()) continue;
    const IgnoreMatch verdict =
        level->dot_ignore.match(abs.substr(level->base), name, is_dir);
    if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
  }
  if (rules == nullptr || rules->repo == nullptr) return false;
  const Rules* repo = rules->repo;
  for (const Rules* level = rules;; level = level->parent.get()) {
    if (!level->git_ignore.empty()) {
      const IgnoreMatch verdict =
          level->git_ignore.match(abs.substr(level->base), name, is_dir);
      if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
    }
    if (level == repo) break;
  }
  const std::string_view relative = abs.substr(repo->base);
  for (const IgnoreList* list :
       {&repo->repo_exclude, &repo->configured_exclude}) {
    if (list->empty()) continue;
    const IgnoreMatch verdict = list->match(relative, name, is_dir);
    if (verdict != IgnoreMatch::none) return verdict == IgnoreMatch::ignore;
  }
  return false;
}

Result<std::shared_ptr<const Rules>, WalkError> Walk::rules_for(
    const std::shared_ptr<const Rules>& above, int dirfd,
    const Markers& markers, std::string_view dir, std::string_view real_dir,
    std::size_t base) {
  const bool in_repo =
      markers.repository || (above != nullptr && above->repo != nullptr);
  if (!markers.repository && !markers.ignore &&
      !(in_repo && markers.gitignore)) {
    return above;
  }
  auto rules = std::make_shared<Rules>();
  rules->parent = above;
  rules->base = base;
  rules->repo = markers.repository ? rules.get()
                : above            ? above->repo
                                   : nullptr;
  if (markers.ignore) {
    if (auto error =
            read_ignore(rules->dot_ignore, dirfd, ".ignore", dir, Follow::no)) {
      return fail(std::move(*error));
    }
  }
  if (in_repo && markers.gitignore) {
    if (auto error = read_ignore(rules->git_ignore, dirfd, ".gitignore", dir,
                                 Follow::no)) {
      return fail(std::move(*error));
    }
  }
  if (!markers.repository) return std::shared_ptr<const Rules>(rules);
  std::optional<GitDirs> dirs;
  if (markers.git) {
    auto found = find_git_dirs(dirfd, dir);
    if (!found.ok()) return fail(std::move(found.error()));
    dirs = std::move(found.value());
  }
  if (dirs) {
    if (auto error = read_ignore(rules->repo_exclude, dirfd,
                                 join(dirs->common_dir, "info/exclude"), dir,
                                 Follow::yes)) {
      return fail(std::move(*error));
    }
    const std::string git_dir = join(real_dir, dirs->git_dir);
    std::string work_tree(real_dir);
    if (work_tree.size() > 1 && work_tree.back() == '/') work_tree.pop_back();
    // A repository above the root: the root's path in it.
    std::string prefix;
    if (real_dir.size() <= real_root_.size()) {
      prefix = real_root_.substr(real_dir.size());
      if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    }
    rules->tracked = std::make_shared<Tracked>(
        std::move(work_tree), join(git_dir, "index"), std::move(prefix));
  }
  if (auto error =
          load_configured_exclude(*rules, dirfd, dir, real_dir, dirs)) {
    return fail(std::move(*error));
  }
  return std::shared_ptr<const Rules>(rules);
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
  const std::lock_guard lock(configs_mutex_);
  const auto cached = configs_.find(path);
  if (cached != configs_.end()) return cached->second;
  auto text = read_regular_file(AT_FDCWD, path, Follow::yes);
  if (!text.ok()) return fail(text.error());
  configs_.emplace(path, text.value());
  return std::move(text.value());
}

std::optional<WalkError> Walk::load_configured_exclude(
    Rules& rules, int dirfd, std::string_view dir, std::string_view real_dir,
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
  return read_ignore(rules.configured_exclude, dirfd, *path, dir, Follow::yes);
}

}  // namespace

bool skips_name(std::string_view name, Hidden hidden) {
  if (!name.starts_with('.')) return false;
  // A repository's own store is never source, even when hidden entries are
  // walked.
  return hidden == Hidden::skip || name == ".git" || name == ".jj";
}

bool passes_hidden(std::string_view relative, Hidden hidden,
                   std::span<const KeptHidden> kept) {
  std::string_view inside;
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (!inside.empty() || skips_name(name, hidden)) {
      const KeptHidden* entry = kept_entry(kept, inside, name, !last);
      if (entry == nullptr) return false;
      inside = entry->directory;
    }
    if (last) break;
    relative.remove_prefix(slash + 1);
  }
  return true;
}

std::optional<WalkError> walk(std::string_view root, const WalkOptions& options,
                              const WalkVisitor& visit) {
  return walk_parallel(root, options, std::span<const WalkVisitor>(&visit, 1));
}

std::optional<WalkError> walk_parallel(std::string_view root,
                                       const WalkOptions& options,
                                       std::span<const WalkVisitor> visitors) {
  if (visitors.empty()) return std::nullopt;
  Walk walk(options, visitors);
  return walk.run(root);
}

}  // namespace hushtally::util
