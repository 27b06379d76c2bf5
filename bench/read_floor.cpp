// The floor for a whole-tree scan: walks the given roots the way hushtally's
// walk does and reads every file hushtally would scan, once, and does
// nothing else with the bytes. A scan cannot cost less than this.
//   usage: read_floor [--list] [-j N] ROOT...
// --list prints the files it would read (relative to their root) instead of
// reading them, so bench/vs_rg.sh can check that both read the same set.
// -j N walks and reads with N threads (default 1): a plain shared queue of
// directories, each read by the thread that takes it, which reads its files
// too; a directory's rules are shared with the directories below it.
//
// Deliberately independent of hushtally's code: a fault in our walker must
// show up as a different file set, not be copied here. What it does:
// - hidden entries (names starting with '.') are skipped, the root is not;
// - symbolic links below the root are never followed;
// - only files with a scanned extension (compared lower-cased) or a name
//   that gives a language (Rakefile) are read;
// - .ignore files apply everywhere, .gitignore and .git/info/exclude only
//   inside a repository (a directory with a .git or .jj entry, or below
//   one), and .ignore rules win over git ones; ignore files of the root's
//   ancestors count too; an ignored directory is not entered.
// Patterns are matched with fnmatch(3), which covers what real ignore files
// use ('*', '?', brackets, "**" roughly); the global git excludes file is not
// read (the benchmark scripts run with an empty HOME).
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Rule {
  std::string pattern;
  bool negated = false;
  bool dir_only = false;
  bool anchored = false;  // has a '/' inside: matched against the whole path
  int flags = FNM_PATHNAME;
};

// One directory's rules, shared by the directories below it.
struct Level {
  std::shared_ptr<const Level> parent;
  std::string dir;  // absolute, no trailing slash (empty for "/")
  std::vector<Rule> ignore_rules;
  std::vector<Rule> git_rules;
  bool repo_root = false;  // git rules from above stop here
  bool in_repo = false;    // this directory or one above is a repository
};

bool read_whole(int dirfd, const char* name, std::string& out) {
  int fd = openat(dirfd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fd);
  return n == 0;
}

std::vector<Rule> parse_rules(const std::string& text) {
  std::vector<Rule> rules;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ' &&
           !(line.size() >= 2 && line[line.size() - 2] == '\\'))
      line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Rule rule;
    if (line[0] == '!') {
      rule.negated = true;
      line.erase(0, 1);
    } else if (line[0] == '\\' && line.size() > 1 &&
               (line[1] == '#' || line[1] == '!')) {
      line.erase(0, 1);
    }
    if (!line.empty() && line.back() == '/') {
      rule.dir_only = true;
      line.pop_back();
    }
    if (line.empty()) continue;
    // A leading "**/" matches in every directory: the same as no slash.
    while (line.rfind("**/", 0) == 0 && line.find('/', 3) == std::string::npos)
      line.erase(0, 3);
    rule.anchored = line.find('/') != std::string::npos;
    if (line[0] == '/') line.erase(0, 1);
    // fnmatch's "*" never crosses '/' with FNM_PATHNAME; a "**" needs it to.
    if (line.find("**") != std::string::npos) rule.flags = 0;
    rule.pattern = std::move(line);
    rules.push_back(std::move(rule));
  }
  return rules;
}

// 1 ignored, -1 re-included, 0 no rule matches; the last matching rule of
// the deepest level decides.
int verdict(const Level* levels, bool git, const std::string& abs,
            std::string_view base_name, bool is_dir) {
  for (const Level* level = levels; level; level = level->parent.get()) {
    const std::vector<Rule>& rules =
        git ? level->git_rules : level->ignore_rules;
    if (!rules.empty()) {
      const char* rel = abs.c_str() + level->dir.size() + 1;
      const std::string name(base_name);
      for (size_t r = rules.size(); r-- > 0;) {
        const Rule& rule = rules[r];
        if (rule.dir_only && !is_dir) continue;
        const char* subject = rule.anchored ? rel : name.c_str();
        if (fnmatch(rule.pattern.c_str(), subject, rule.flags) == 0)
          return rule.negated ? -1 : 1;
      }
    }
    if (git && level->repo_root) break;
  }
  return 0;
}

bool scanned_extension(std::string_view name) {
  // Whole names that give a language.
  static const char* const names[] = {
      "Rakefile", "Gemfile",  "Guardfile",  "Podfile",  "Vagrantfile",
      "Capfile",  "Brewfile", "Dangerfile", "Fastfile", "Berksfile"};
  for (const char* n : names)
    if (name == n) return true;
  // Dockerfiles by name; a variant `Dockerfile.x` is read whatever x is.
  for (const char* whole : {"Dockerfile", "dockerfile", "Containerfile"}) {
    if (name == whole) return true;
  }
  if (name.rfind("Dockerfile.", 0) == 0 || name.rfind("Containerfile.", 0) == 0)
    return true;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static const char* const known[] = {
      "py",    "pyi",     "pyw",   "rs",         "js",
      "jsx",   "mjs",     "cjs",   "ts",         "tsx",
      "mts",   "cts",     "sh",    "bash",       "zsh",
      "ksh",   "yml",     "yaml",  "toml",       "java",
      "kt",    "kts",     "scala", "c",          "h",
      "cc",    "cpp",     "cxx",   "c++",        "hh",
      "hpp",   "hxx",     "h++",   "ipp",        "inl",
      "tpp",   "ixx",     "cppm",  "m",          "mm",
      "go",    "css",     "scss",  "less",       "sass",
      "vue",   "svelte",  "astro", "rb",         "rbi",
      "rake",  "gemspec", "ru",    "jbuilder",   "podspec",
      "thor",  "php",     "phtml", "php3",       "php4",
      "php5",  "php7",    "php8",  "phps",       "inc",
      "ipynb", "cs",      "swift", "dockerfile", "containerfile",
      "tf",    "tfvars",  "hcl",   "md",         "markdown",
      "sql"};
  for (const char* k : known)
    if (ext == k) return true;
  return false;
}

// An open directory, kept while directories below it wait to be opened.
struct Dir {
  explicit Dir(int descriptor) : fd(descriptor) {}
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir() { close(fd); }
  int fd;
};

struct Task {
  std::shared_ptr<Dir> parent;  // none for a root, opened by its path
  std::string name;
  std::string abs;    // the directory's absolute path
  std::string shown;  // its path below the root
  std::shared_ptr<const Level> levels;
};

struct Walker {
  bool list = false;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  size_t pending = 0;  // tasks queued or running
  std::atomic<unsigned long long> files{0}, bytes{0};
  std::atomic<int> failures{0};
  std::vector<std::string> listed;

  // The rules of the directory open as `dirfd`, seen as `dir`.
  // Only the ignore files the listing holds are opened: a failed open costs
  // as much as a good one.
  std::shared_ptr<const Level> enter(std::shared_ptr<const Level> parent,
                                     int dirfd, const std::string& dir,
                                     bool has_git, bool has_jj,
                                     bool has_ignore = true,
                                     bool has_gitignore = true) {
    auto level = std::make_shared<Level>();
    level->dir = dir;
    level->in_repo = parent && parent->in_repo;
    std::string text;
    if (has_ignore && read_whole(dirfd, ".ignore", text))
      level->ignore_rules = parse_rules(text);
    if (has_git || has_jj) {
      level->repo_root = true;
      level->in_repo = true;
      text.clear();
      if (has_git && read_whole(dirfd, ".git/info/exclude", text))
        level->git_rules = parse_rules(text);
    }
    if (level->in_repo && has_gitignore) {
      text.clear();
      if (read_whole(dirfd, ".gitignore", text)) {
        std::vector<Rule> more = parse_rules(text);
        for (Rule& r : more) level->git_rules.push_back(std::move(r));
      }
    }
    level->parent = std::move(parent);
    return level;
  }

  bool ignored(const Level* levels, const std::string& abs,
               std::string_view name, bool is_dir) {
    int v = verdict(levels, false, abs, name, is_dir);
    if (v == 0 && levels->in_repo) v = verdict(levels, true, abs, name, is_dir);
    return v == 1;
  }

  void read_file(int dirfd, const char* name, const std::string& shown,
                 char* buf) {
    if (list) {
      const std::lock_guard<std::mutex> lock(mutex);
      listed.push_back(shown);
      return;
    }
    int fd = openat(dirfd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      std::fprintf(stderr, "read_floor: %s: %s\n", shown.c_str(),
                   std::strerror(errno));
      ++failures;
      return;
    }
    ssize_t n;
    unsigned long long total = 0;
    while ((n = read(fd, buf, 1 << 18)) > 0) total += size_t(n);
    if (n < 0) ++failures;
    close(fd);
    bytes += total;
    ++files;
  }

  std::atomic<int> sleepers{0};

  void push(Task task) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
      ++pending;
    }
    wake.notify_one();
  }

  // Hands the oldest half of a thread's own directories to the threads
  // that have none.
  void share(std::vector<Task>& local) {
    if (sleepers.load() == 0 || local.size() < 2) return;
    const size_t half = local.size() / 2;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      for (size_t i = 0; i < half; ++i) tasks.push_back(std::move(local[i]));
    }
    local.erase(local.begin(), local.begin() + long(half));
    wake.notify_all();
  }

  // Reads one directory and its files; adds its subdirectories to `local`.
  void walk(Task& task, char* buf, std::vector<Task>& local) {
    const int dirfd =
        task.parent ? openat(task.parent->fd, task.name.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                    : open(task.abs.empty() ? "/" : task.abs.c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    task.parent.reset();
    if (dirfd < 0) {
      ++failures;
      return;
    }
    auto self = std::make_shared<Dir>(dirfd);
    struct Entry {
      std::string name;
      unsigned char type;
    };
    std::vector<Entry> entries;
    bool has_git = false, has_jj = false, has_ignore = false,
         has_gitignore = false;
    for (;;) {
      const long filled = syscall(SYS_getdents64, dirfd, buf, 1 << 18);
      if (filled < 0) {
        ++failures;
        return;
      }
      if (filled == 0) break;
      for (long at = 0; at < filled;) {
        const auto* d = reinterpret_cast<const struct dirent64*>(buf + at);
        at += d->d_reclen;
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        if (name == ".git") has_git = true;
        if (name == ".jj") has_jj = true;
        if (name == ".ignore") has_ignore = true;
        if (name == ".gitignore") has_gitignore = true;
        if (name[0] == '.') continue;
        entries.push_back({std::string(name), d->d_type});
      }
    }
    const std::shared_ptr<const Level> levels =
        enter(task.levels, dirfd, task.abs, has_git, has_jj, has_ignore,
              has_gitignore);
    for (Entry& e : entries) {
      unsigned char type = e.type;
      if (type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirfd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
          continue;
        type = S_ISDIR(st.st_mode)   ? DT_DIR
               : S_ISREG(st.st_mode) ? DT_REG
                                     : DT_LNK;
      }
      if (type != DT_DIR && type != DT_REG) continue;
      std::string child_abs = task.abs + "/" + e.name;
      std::string child_shown =
          task.shown.empty() ? e.name : task.shown + "/" + e.name;
      if (ignored(levels.get(), child_abs, e.name, type == DT_DIR)) continue;
      if (type == DT_DIR) {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          ++pending;
        }
        local.push_back(Task{self, e.name, std::move(child_abs),
                             std::move(child_shown), levels});
      } else if (scanned_extension(e.name)) {
        read_file(dirfd, e.name.c_str(), child_shown, buf);
      }
    }
  }

  // Takes its own newest directory first, a shared one when it has none.
  void work() {
    std::unique_ptr<char[]> buf(new char[1 << 18]);
    std::vector<Task> local;
    for (;;) {
      Task task;
      if (!local.empty()) {
        task = std::move(local.back());
        local.pop_back();
      } else {
        std::unique_lock<std::mutex> lock(mutex);
        ++sleepers;
        wake.wait(lock, [this] { return !tasks.empty() || pending == 0; });
        --sleepers;
        if (tasks.empty()) return;
        task = std::move(tasks.back());
        tasks.pop_back();
      }
      walk(task, buf.get(), local);
      task = Task{};
      share(local);
      const std::lock_guard<std::mutex> lock(mutex);
      if (--pending == 0) wake.notify_all();
    }
  }

  // The ignore files and repository markers of the root's ancestors.
  std::shared_ptr<const Level> enter_ancestors(const std::string& root_abs) {
    std::vector<std::string> dirs;
    for (std::string d = root_abs; !d.empty();) {
      d.erase(d.rfind('/'));
      dirs.push_back(d);  // "" stands for "/"
    }
    std::shared_ptr<const Level> levels;
    for (size_t i = dirs.size(); i-- > 0;) {
      const std::string& d = dirs[i];
      int fd =
          open(d.empty() ? "/" : d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      bool git = fstatat(fd, ".git", &st, AT_SYMLINK_NOFOLLOW) == 0;
      bool jj = fstatat(fd, ".jj", &st, AT_SYMLINK_NOFOLLOW) == 0;
      levels = enter(std::move(levels), fd, d, git, jj);
      close(fd);
    }
    return levels;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Walker walker;
  std::vector<std::string> roots;
  unsigned threads = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      walker.list = true;
    } else if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
      threads = unsigned(std::max(1, std::atoi(argv[++i])));
    } else {
      roots.emplace_back(argv[i]);
    }
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: read_floor [--list] [-j N] ROOT...\n");
    return 2;
  }
  for (const std::string& root : roots) {
    char* real = realpath(root.c_str(), nullptr);
    if (real == nullptr) {
      std::fprintf(stderr, "read_floor: %s: %s\n", root.c_str(),
                   std::strerror(errno));
      return 2;
    }
    std::string abs = std::strcmp(real, "/") == 0 ? "" : real;
    std::free(real);
    // The root is entered like any directory, with its ancestors' rules.
    walker.push(Task{nullptr, "", abs, "", walker.enter_ancestors(abs)});
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
      pool.emplace_back([&walker] { walker.work(); });
    walker.work();
    for (std::thread& thread : pool) thread.join();
  }
  if (walker.list) {
    for (const std::string& line : walker.listed) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
  } else {
    std::fprintf(stderr, "read_floor: %llu files, %llu bytes\n",
                 walker.files.load(), walker.bytes.load());
  }
  return walker.failures ? 1 : 0;
}
