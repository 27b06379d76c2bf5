/*
 * Finds the excludes file that git's configuration names. A reader walks the text and hands each
 * valued key to a callback; the search built on it keeps the last core.excludesFile and descends
 * into included files at the point where they are named. Conditional includes are decided from the
 * git directory and branch in the context. The environment part works out which user configuration
 * files to read, in which order, and which excludes file to fall back on.
 */
#include "util/git_config.h"

#include <cstdlib>
#include <utility>

#include "util/gitignore.h"

namespace hushtally::util {
namespace {

// Git's limit, past which it refuses the configuration altogether.
constexpr int k_max_include_depth = 10;

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_config_space(char c) {
  return c == ' ' || c == '\t';
}

bool is_key_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '-';
}

char lower(char c) {
  // ASCII only and independent of the locale, and the length never changes, which gitdir_matches
  // relies on.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// One key set with a value. Section and key are lower case; the
// subsection keeps its case.
struct ConfigEntry {
  // The views point into the reader's own strings and a local of read_entry, so they hold only
  // during the visit. The value is owned and may be moved out.
  std::string_view section;
  std::optional<std::string_view> subsection;
  std::string_view key;
  std::string value;
};

// Reads git configuration text: sections, keys and values with quotes,
// escapes, comments and continuation lines.
class ConfigReader {
 public:
  explicit ConfigReader(std::string_view text) : text_(text) {}

  // Calls `visit` with every key set with a value, in order. A bare key (a
  // boolean) and a value with an unknown escape or an unclosed quote are
  // not visited.
  template <typename Visit>
  void for_each(Visit&& visit) {
    while (pos_ < text_.size()) {
      skip_spaces();
      const char c = peek();
      if (c == '\n') {
        ++pos_;
      } else if (c == '[') {
        // A good header leaves the position right after ']', so a key on the same line, as in
        // "[core] excludesFile = x", is still read.
        if (!read_header()) skip_line();
      } else if (is_alpha(c)) {
        read_entry(visit);
      } else {
        // Comments ('#', ';') and anything unreadable end at the line's end.
        skip_line();
      }
    }
  }

 private:
  // The end of the text reads as a line end, so callers need no separate test for it.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\n'; }
  // Like peek, with "\r\n" read as "\n".
  char next() {
    if (pos_ >= text_.size()) return '\n';
    char c = text_[pos_++];
    // A carriage return without a line feed after it is returned as it stands.
    if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
      c = text_[pos_++];
    return c;
  }
  void skip_spaces() {
    while (pos_ < text_.size() && is_config_space(text_[pos_])) ++pos_;
  }
  void skip_line() {
    while (pos_ < text_.size() && text_[pos_++] != '\n') {
    }
  }

  bool read_header() {
    ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (is_key_char(text_[pos_]) || text_[pos_] == '.')) {
      ++pos_;
    }
    std::string name = ascii_lower(text_.substr(start, pos_ - start));
    // Cleared first, so that a plain header does not inherit the subsection of the one before.
    subsection_.reset();
    if (peek() == ']') {
      ++pos_;
      // The legacy "[section.sub]" form names a subsection too, in lower
      // case.
      const std::size_t dot = name.find('.');
      // "[Core.Sub]" gives section core and subsection sub. The split is at the first dot, and the
      // tail is copied before the name is cut.
      if (dot != std::string::npos) {
        subsection_ = name.substr(dot + 1);
        name.resize(dot);
      }
      section_ = std::move(name);
      return true;
    }
    skip_spaces();
    if (peek() != '"') return false;
    ++pos_;
    std::string subsection;
    // A line end also stops the loop, so an unclosed quote fails the test below instead of running
    // into the next line.
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
      // A backslash keeps the character after it, whatever it is.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      subsection += text_[pos_++];
    }
    if (peek() != '"') return false;
    ++pos_;
    if (peek() != ']') return false;
    ++pos_;
    section_ = std::move(name);
    subsection_ = std::move(subsection);
    return true;
  }

  template <typename Visit>
  void read_entry(Visit&& visit) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_key_char(text_[pos_])) ++pos_;
    const std::string name = ascii_lower(text_.substr(start, pos_ - start));
    skip_spaces();
    if (peek() != '=') {
      // A bare key is a boolean; anything else makes the line invalid.
      skip_line();
      return;
    }
    ++pos_;
    std::optional<std::string> value = read_value();
    // read_value has consumed the line even when it gives nothing, so reading resumes at the next
    // one.
    if (!value) return;
    visit(ConfigEntry{section_,
                      subsection_
                          ? std::optional<std::string_view>(*subsection_)
                          : std::nullopt,
                      name, std::move(*value)});
  }

  // The value after '='; nullopt for an unknown escape or an unclosed quote.
  std::optional<std::string> read_value() {
    std::string value;
    bool quoted = false;
    bool comment = false;
    bool valid = true;
    // Unquoted blanks are held back as a count until another character follows. Leading ones are
    // not counted and trailing ones are dropped, so "  a  b  # c" gives "a  b". A held tab comes
    // back as a space.
    std::size_t spaces = 0;
    for (;;) {
      const char c = next();
      if (c == '\n') {
        if (quoted) valid = false;
        return valid ? std::optional<std::string>(std::move(value))
                     : std::nullopt;
      }
      // The rest of a comment or of an invalid value is read without being interpreted, so a
      // backslash at the end of a comment does not continue the line.
      if (comment || !valid) continue;
      if (is_config_space(c) && !quoted) {
        if (!value.empty()) ++spaces;
        continue;
      }
      if (!quoted && (c == '#' || c == ';')) {
        comment = true;
        continue;
      }
      value.append(spaces, ' ');
      spaces = 0;
      if (c == '\\') {
        const char escaped = next();
        // next has already taken the line end, so the value goes on with the following line. At
        // the end of the text the next round sees another line end and stops.
        if (escaped == '\n') continue;
        if (escaped == 't') {
          value += '\t';
        } else if (escaped == 'b') {
          value += '\b';
        } else if (escaped == 'n') {
          value += '\n';
        } else if (escaped == '\\' || escaped == '"') {
          value += escaped;
        } else {
          valid = false;
        }
        continue;
      }
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      value += c;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string section_;
  std::optional<std::string> subsection_;
};

bool is_core_excludes_file(const ConfigEntry& entry) {
  return entry.section == "core" && !entry.subsection &&
         entry.key == "excludesfile";
}

// `path` with a leading "~/" (or a lone "~") taken from `home`; nothing
// when it needs a home there is none of.
std::optional<std::string> expand_home(std::string path,
                                       const std::optional<std::string>& home) {
  if (path == "~" || path.starts_with("~/")) {
    if (!home) return std::nullopt;
    // Dropping just the "~" keeps the slash: with home /home/a, "~/x" becomes /home/a/x. A form
    // such as "~bob/x" is returned unchanged.
    return *home + path.substr(1);
  }
  return path;
}

std::string_view directory_of(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  // The slash is kept so that a relative name can be appended directly: /etc/gitconfig gives
  // /etc/. A name without a slash gives an empty directory.
  return slash == std::string_view::npos ? std::string_view()
                                         : file.substr(0, slash + 1);
}

// A pattern ending in '/' matches everything below that directory.
void add_trailing_starstar(std::string& pattern) {
  if (!pattern.empty() && pattern.back() == '/') pattern += "**";
}

// The gitdir: condition, as git reads its pattern: "~/" expanded, "./"
// from the including file's directory (compared literally), a relative
// pattern matching at any depth.
bool gitdir_matches(std::string pattern, bool ignore_case,
                    std::string_view config_path,
                    const ConfigContext& context) {
  if (!context.git_dir) return false;
  if (auto expanded = expand_home(pattern, context.home)) {
    pattern = std::move(*expanded);
  }
  std::size_t literal = 0;
  if (pattern.starts_with("./")) {
    const std::string_view dir = directory_of(config_path);
    pattern = std::string(dir) + pattern.substr(2);
    literal = dir.size();
  } else if (!pattern.starts_with('/')) {
    pattern.insert(0, "**/");
  }
  add_trailing_starstar(pattern);
  std::string text = *context.git_dir;
  if (ignore_case) {
    pattern = ascii_lower(pattern);
    text = ascii_lower(text);
  }
  if (text.size() < literal ||
      text.compare(0, literal, pattern, 0, literal) != 0) {
    return false;
  }
  return wildmatch(std::string_view(pattern).substr(literal),
                   std::string_view(text).substr(literal), WildMode::pathname);
}

bool condition_holds(std::string_view condition, std::string_view config_path,
                     const ConfigContext& context) {
  // The prefixes are matched with their case, and "gitdir/i:" does not start with "gitdir:", so
  // the order of the tests does not matter.
  constexpr std::string_view k_gitdir = "gitdir:";
  constexpr std::string_view k_gitdir_icase = "gitdir/i:";
  constexpr std::string_view k_onbranch = "onbranch:";
  if (condition.starts_with(k_gitdir)) {
    return gitdir_matches(std::string(condition.substr(k_gitdir.size())), false,
                          config_path, context);
  }
  if (condition.starts_with(k_gitdir_icase)) {
    return gitdir_matches(std::string(condition.substr(k_gitdir_icase.size())),
                          true, config_path, context);
  }
  if (condition.starts_with(k_onbranch)) {
    if (!context.branch) return false;
    std::string pattern(condition.substr(k_onbranch.size()));
    add_trailing_starstar(pattern);
    return wildmatch(pattern, *context.branch, WildMode::pathname);
  }
  // An unknown condition does not hold, so its include is skipped without an error.
  return false;
}

// Follows one configuration file and its includes, keeping the last
// core.excludesFile it sets.
class ExcludesSearch {
 public:
  // Both arguments are kept by reference and must outlive the search.
  ExcludesSearch(const ConfigContext& context, const ConfigFileReader& read)
      : context_(context), read_(read) {}

  // Goes depth first: an included file takes effect where it is named, so a setting further down
  // in the including file still overrides it. The error carries the path of the file that failed,
  // which may be an included one.
  std::optional<ConfigReadError> visit_file(const std::string& path,
                                            int depth) {
    auto text = read_(path);
    if (!text.ok()) return ConfigReadError{path, text.error()};
    // A reader that succeeds with no text makes the file count as empty.
    if (!text.value()) return std::nullopt;
    std::optional<ConfigReadError> error;
    ConfigReader(*text.value()).for_each([&](ConfigEntry entry) {
      // for_each cannot be stopped early, so after a failure the remaining entries are passed over
      // and the first error is kept.
      if (error) return;
      if (is_core_excludes_file(entry)) {
        // A "~/" that cannot be expanded leaves the setting as it was.
        if (auto value = expand_home(std::move(entry.value), context_.home)) {
          setting_ = std::move(value);
        }
      } else if (const auto include = included_path(entry, path)) {
        // Top-level files have depth 0, so a file at depth 10 is still read but its own includes
        // are ignored without an error. This also ends a chain of files that include each other.
        if (depth < k_max_include_depth) {
          error = visit_file(*include, depth + 1);
        }
      }
    });
    return error;
  }

  // Callable on an rvalue only, because it moves the result out of the search.
  std::optional<std::string> setting() && { return std::move(setting_); }

 private:
  // The file an include.path or a holding includeIf.<condition>.path
  // entry names.
  std::optional<std::string> included_path(const ConfigEntry& entry,
                                           std::string_view config_path) const {
    if (entry.key != "path") return std::nullopt;
    if (entry.section == "include") {
      // An [include "x"] section is ignored; the condition form has its own section name and needs
      // a subsection.
      if (entry.subsection) return std::nullopt;
    } else if (entry.section != "includeif" || !entry.subsection ||
               !condition_holds(*entry.subsection, config_path, context_)) {
      return std::nullopt;
    }
    auto path = expand_home(entry.value, context_.home);
    if (!path || path->empty()) return std::nullopt;
    // Done after the home expansion, since "~/x" does not start with a slash either. In
    // /home/a/.gitconfig the path work.inc becomes /home/a/work.inc.
    if (!path->starts_with('/')) path->insert(0, directory_of(config_path));
    return path;
  }

  const ConfigContext& context_;
  const ConfigFileReader& read_;
  std::optional<std::string> setting_;
};

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

// Looks at this one text and does not follow includes. The last setting decides even when its "~/"
// cannot be expanded: the result is then nothing, whereas ExcludesSearch keeps the earlier value.
std::optional<std::string> excludes_file_setting(
    std::string_view config, const std::optional<std::string>& home) {
  std::optional<std::string> value;
  ConfigReader(config).for_each([&](ConfigEntry entry) {
    if (is_core_excludes_file(entry)) value = std::move(entry.value);
  });
  if (!value) return std::nullopt;
  return expand_home(std::move(*value), home);
}

Result<std::optional<std::string>, ConfigReadError> configured_excludes_file(
    const std::vector<std::string>& files, const ConfigContext& context,
    const ConfigFileReader& read) {
  ExcludesSearch search(context, read);
  // One search serves the whole list, so a later file overrides an earlier one, and the first
  // error ends the walk.
  for (const std::string& file : files) {
    if (auto error = search.visit_file(file, 0)) return fail(std::move(*error));
  }
  return std::move(search).setting();
}

bool git_env_bool(const char* value) {
  if (value == nullptr) return false;
  const std::string text = ascii_lower(value);
  if (text == "true" || text == "yes" || text == "on") return true;
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number other than zero: "1" and "-1" are true, while "0", "2x", "no"
  // and an empty value are false.
  return end != text.c_str() && *end == '\0' && number != 0;
}

GitEnvironment GitEnvironment::from_process() {
  GitEnvironment environment;
  environment.home = env("HOME");
  environment.xdg_config_home = env("XDG_CONFIG_HOME");
  // Read without env, because an empty value has its own meaning here: config_files then returns
  // no files.
  if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
    environment.config_global = std::string(global);
  }
  // When the switch is on, config_system stays unset, whatever GIT_CONFIG_SYSTEM says.
  if (!git_env_bool(std::getenv("GIT_CONFIG_NOSYSTEM"))) {
    const char* system = std::getenv("GIT_CONFIG_SYSTEM");
    environment.config_system = system ? system : "/etc/gitconfig";
  }
  return environment;
}

// Lists the user's files from lowest to highest precedence, as configured_excludes_file lets the
// last setting win. A set config_global replaces them all. config_system is not part of the list.
std::vector<std::string> GitEnvironment::config_files() const {
  if (config_global) {
    if (config_global->empty()) return {};
    return {*config_global};
  }
  std::vector<std::string> files;
  if (xdg_config_home) {
    // With XDG_CONFIG_HOME set, the .config directory under the home is not consulted, but
    // ~/.gitconfig still follows.
    files.push_back(*xdg_config_home + "/git/config");
  } else if (home) {
    files.push_back(*home + "/.config/git/config");
  }
  if (home) files.push_back(*home + "/.gitconfig");
  return files;
}

// Builds the path without checking that the file exists; nothing comes back when neither directory
// is known.
std::optional<std::string> GitEnvironment::default_excludes_file() const {
  if (xdg_config_home) return *xdg_config_home + "/git/ignore";
  if (home) return *home + "/.config/git/ignore";
  return std::nullopt;
}

}  // namespace hushtally::util
