// The floor for a whole-tree scan: walks the given roots the way hushtally's
// walk does and reads every file hushtally would scan, once, in one thread,
// and does nothing else with the bytes. A scan cannot cost less than this.
//   usage: read_floor [--list] ROOT...
// --list prints the files it would read (relative to their root) instead of
// reading them, so bench/vs_rg.sh can check that both read the same set.
//
// Deliberately independent of hushtally's code: a fault in our walker must
// show up as a different file set, not be copied here. What it does:
// - hidden entries (names starting with '.') are skipped, the root is not;
// - symbolic links below the root are never followed;
// - only files with a scanned extension (compared lower-cased) are read;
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
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rule {
  std::string pattern;
  bool negated = false;
  bool dir_only = false;
  bool anchored = false;  // has a '/' inside: matched against the whole path
  int flags = FNM_PATHNAME;
};

struct Level {
  std::string dir;  // absolute, no trailing slash (empty for "/")
  std::vector<Rule> ignore_rules;
  std::vector<Rule> git_rules;
  bool repo_root = false;  // git rules from above stop here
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
int verdict(const std::vector<Level>& levels, bool git, const std::string& abs,
            std::string_view base_name, bool is_dir) {
  for (size_t i = levels.size(); i-- > 0;) {
    const Level& level = levels[i];
    const std::vector<Rule>& rules = git ? level.git_rules : level.ignore_rules;
    if (!rules.empty()) {
      const char* rel = abs.c_str() + level.dir.size() + 1;
      const std::string name(base_name);
      for (size_t r = rules.size(); r-- > 0;) {
        const Rule& rule = rules[r];
        if (rule.dir_only && !is_dir) continue;
        const char* subject = rule.anchored ? rel : name.c_str();
        if (fnmatch(rule.pattern.c_str(), subject, rule.flags) == 0)
          return rule.negated ? -1 : 1;
      }
    }
    if (git && level.repo_root) break;
  }
  return 0;
}

bool scanned_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static const char* const known[] = {
      "py",  "pyi", "pyw", "rs",   "js",  "jsx", "mjs", "cjs",  "ts",  "tsx",
      "mts", "cts", "sh",  "bash", "zsh", "ksh", "yml", "yaml", "toml",
      "java", "kt", "kts", "scala"};
  for (const char* k : known)
    if (ext == k) return true;
  return false;
}

struct Walker {
  bool list = false;
  std::vector<Level> levels;
  bool in_repo = false;
  unsigned long long files = 0, bytes = 0;
  int failures = 0;
  std::unique_ptr<char[]> buf{new char[1 << 18]};

  // Loads the ignore files of the directory open as `dirfd`, seen as `dir`.
  void enter(int dirfd, const std::string& dir, bool has_git, bool has_jj) {
    Level level;
    level.dir = dir;
    std::string text;
    if (read_whole(dirfd, ".ignore", text))
      level.ignore_rules = parse_rules(text);
    if (has_git || has_jj) {
      level.repo_root = true;
      in_repo = true;
      text.clear();
      if (has_git && read_whole(dirfd, ".git/info/exclude", text))
        level.git_rules = parse_rules(text);
    }
    if (in_repo) {
      text.clear();
      if (read_whole(dirfd, ".gitignore", text)) {
        std::vector<Rule> more = parse_rules(text);
        for (Rule& r : more) level.git_rules.push_back(std::move(r));
      }
    }
    levels.push_back(std::move(level));
  }

  bool ignored(const std::string& abs, std::string_view name, bool is_dir) {
    int v = verdict(levels, false, abs, name, is_dir);
    if (v == 0 && in_repo) v = verdict(levels, true, abs, name, is_dir);
    return v == 1;
  }

  void read_file(int dirfd, const char* name, const std::string& shown) {
    if (list) {
      std::fwrite(shown.data(), 1, shown.size(), stdout);
      std::fputc('\n', stdout);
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
    while ((n = read(fd, buf.get(), 1 << 18)) > 0) bytes += size_t(n);
    if (n < 0) ++failures;
    close(fd);
    ++files;
  }

  // `abs` is the directory's absolute path, `shown` its path below the root.
  void walk(int dirfd, const std::string& abs, const std::string& shown) {
    DIR* dir = fdopendir(dirfd);
    if (!dir) {
      close(dirfd);
      ++failures;
      return;
    }
    struct Entry {
      std::string name;
      unsigned char type;
    };
    std::vector<Entry> entries;
    bool has_git = false, has_jj = false;
    while (dirent* d = readdir(dir)) {
      std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      if (name == ".git") has_git = true;
      if (name == ".jj") has_jj = true;
      if (name[0] == '.') continue;
      entries.push_back({std::string(name), d->d_type});
    }
    const bool was_in_repo = in_repo;
    enter(dirfd, abs, has_git, has_jj);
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
      const std::string child_abs = abs + "/" + e.name;
      const std::string child_shown =
          shown.empty() ? e.name : shown + "/" + e.name;
      if (ignored(child_abs, e.name, type == DT_DIR)) continue;
      if (type == DT_DIR) {
        int fd = openat(dirfd, e.name.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) walk(fd, child_abs, child_shown);
      } else if (scanned_extension(e.name)) {
        read_file(dirfd, e.name.c_str(), child_shown);
      }
    }
    levels.pop_back();
    in_repo = was_in_repo;
    closedir(dir);
  }

  // The ignore files and repository markers of the root's ancestors.
  void enter_ancestors(const std::string& root_abs) {
    std::vector<std::string> dirs;
    for (std::string d = root_abs; !d.empty();) {
      d.erase(d.rfind('/'));
      dirs.push_back(d);  // "" stands for "/"
    }
    for (size_t i = dirs.size(); i-- > 0;) {
      const std::string& d = dirs[i];
      int fd =
          open(d.empty() ? "/" : d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      bool git = fstatat(fd, ".git", &st, AT_SYMLINK_NOFOLLOW) == 0;
      bool jj = fstatat(fd, ".jj", &st, AT_SYMLINK_NOFOLLOW) == 0;
      enter(fd, d, git, jj);
      close(fd);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Walker walker;
  std::vector<std::string> roots;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      walker.list = true;
    } else {
      roots.emplace_back(argv[i]);
    }
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: read_floor [--list] ROOT...\n");
    return 2;
  }
  for (const std::string& root : roots) {
    char* real = realpath(root.c_str(), nullptr);
    int fd = real ? open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) {
      std::fprintf(stderr, "read_floor: %s: %s\n", root.c_str(),
                   std::strerror(errno));
      std::free(real);
      return 2;
    }
    std::string abs = std::strcmp(real, "/") == 0 ? "" : real;
    std::free(real);
    walker.levels.clear();
    walker.in_repo = false;
    walker.enter_ancestors(abs);
    walker.walk(fd, abs, "");
  }
  if (!walker.list)
    std::fprintf(stderr, "read_floor: %llu files, %llu bytes\n", walker.files,
                 walker.bytes);
  return walker.failures ? 1 : 0;
}
