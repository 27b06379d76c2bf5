#include "scan/language.h"

#include <algorithm>
#include <array>
#include <optional>

#include "comments/languages.h"
#include "util/file.h"
#include "util/text.h"

namespace hushtally::scan {
namespace {

using model::Language;

struct Extension {
  std::string_view name;
  Language language;
};

constexpr std::size_t k_extension_count = [] {
  std::size_t count = 0;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    count += row.extensions.size();
  }
  return count;
}();

// Every language's extensions, sorted for a binary search.
constexpr auto k_extensions = [] {
  std::array<Extension, k_extension_count> all{};
  std::size_t next = 0;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view name : row.extensions) {
      all[next++] = {name, row.id};
    }
  }
  std::sort(all.begin(), all.end(), [](const Extension& a, const Extension& b) {
    return a.name < b.name;
  });
  return all;
}();

static_assert(std::adjacent_find(k_extensions.begin(), k_extensions.end(),
                                 [](const Extension& a, const Extension& b) {
                                   return a.name == b.name;
                                 }) == k_extensions.end(),
              "no extension belongs to two languages");

constexpr std::size_t k_longest_extension =
    std::max_element(k_extensions.begin(), k_extensions.end(),
                     [](const Extension& a, const Extension& b) {
                       return a.name.size() < b.name.size();
                     })
        ->name.size();

// The language whose table row lists `extension` (lower case), or other.
Language extension_language(std::string_view extension) {
  const auto* found =
      std::lower_bound(k_extensions.begin(), k_extensions.end(), extension,
                       [](const Extension& entry, std::string_view name) {
                         return entry.name < name;
                       });
  if (found == k_extensions.end() || found->name != extension) {
    return Language::other;
  }
  return found->language;
}

// The file name: what follows the last separator; trailing separators and
// "." components (as in "src/" or "src/.") leave the last real component.
// Empty when there is no name ("", ".", "..").
std::string_view file_name(std::string_view path) {
  for (;;) {
    if (!path.empty() && path.back() == '/') {
      path.remove_suffix(1);
    } else if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
      path.remove_suffix(2);
    } else {
      break;
    }
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return {};
  return name;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `name` is `interpreter`, or that and a version of dot-separated
// numbers when the interpreter takes one (python3, python3.11).
bool names_interpreter(std::string_view name,
                       const comments::Interpreter& interpreter) {
  if (!name.starts_with(interpreter.name)) return false;
  std::string_view version = name.substr(interpreter.name.size());
  if (version.empty()) return true;
  if (!interpreter.versioned) return false;
  for (;;) {
    std::size_t digits = 0;
    while (digits < version.size() && is_digit(version[digits])) ++digits;
    if (digits == 0) return false;
    version.remove_prefix(digits);
    if (version.empty()) return true;
    if (version[0] != '.') return false;
    version.remove_prefix(1);
  }
}

Language interpreter_language(std::string_view command) {
  const std::size_t slash = command.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? command : command.substr(slash + 1);
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const comments::Interpreter& interpreter : row.interpreters) {
      if (names_interpreter(name, interpreter)) return row.id;
    }
  }
  return Language::other;
}

// The words of a shebang line. The kernel splits at spaces and tabs; a
// carriage return is taken as one too, so a script saved with CR LF line
// ends still names its interpreter.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && is_blank(rest_[start])) ++start;
    std::size_t end = start;
    while (end < rest_.size() && !is_blank(rest_[end])) ++end;
    const std::string_view word = rest_.substr(start, end - start);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  std::string_view rest_;
};

// What a cluster of env's short options ("-i", "-vS", "-uNAME") means for
// the words after it.
enum class EnvOption { plain, takes_next, command_follows };

// The command env runs, from the words after "env": options and NAME=value
// assignments come first; -S (--split-string) joins its words to the
// command line, and -u and -C take a value of their own.
std::string_view env_command(Words& words) {
  for (std::string_view word = words.next(); !word.empty();
       word = words.next()) {
    if (word.starts_with("--")) {
      if (word == "--unset" || word == "--chdir") words.next();
      if (word.starts_with("--split-string=")) return word.substr(15);
      continue;
    }
    if (word.starts_with('-')) {
      for (std::size_t i = 1; i < word.size(); ++i) {
        const char option = word[i];
        if (option == 'S') {
          if (i + 1 < word.size()) return word.substr(i + 1);
          break;
        }
        if (option == 'u' || option == 'C') {
          if (i + 1 == word.size()) words.next();
          break;
        }
      }
      continue;
    }
    if (word.find('=') != std::string_view::npos) continue;
    return word;
  }
  return {};
}

// The lines of a file's head that it holds whole: those ending within its
// first k_shebang_bytes, and the last one too when the text ends there;
// without a trailing carriage return. A line cut off may read as what it
// does not say.
class HeadLines {
 public:
  explicit HeadLines(std::string_view head)
      : rest_(head.substr(0, std::min(head.size(), k_shebang_bytes))),
        whole_(head.size() < k_shebang_bytes) {}

  // The next line, or nothing when no whole one is left.
  std::optional<std::string_view> next() {
    const std::size_t feed = rest_.find('\n');
    if (feed == std::string_view::npos && (!whole_ || rest_.empty())) {
      return std::nullopt;
    }
    std::string_view line = rest_.substr(0, feed);
    rest_.remove_prefix(feed == std::string_view::npos ? rest_.size()
                                                       : feed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (feed == std::string_view::npos) whole_ = false;
    return line;
  }

 private:
  std::string_view rest_;
  bool whole_;
};

bool is_line_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_line_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_line_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The language one of whose Emacs modes is `mode` (in any case).
Language emacs_mode_language(std::string_view mode) {
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view name : row.emacs_modes) {
      if (mode.size() == name.size() &&
          util::starts_with_ascii_ci(mode, name)) {
        return row.id;
      }
    }
  }
  return Language::other;
}

// The language an Emacs mode line in `line` names, as Emacs reads one:
// between two `-*-`, either a mode alone (`-*- sh -*-`) or variables, of
// which each `mode:` names one (`-*- mode: sh; tab-width: 4 -*-`); the last
// naming a language counts.
Language emacs_language(std::string_view line) {
  const std::size_t open = line.find("-*-");
  if (open == std::string_view::npos) return Language::other;
  const std::size_t close = line.find("-*-", open + 3);
  if (close == std::string_view::npos) return Language::other;
  const std::string_view spec =
      trim_blanks(line.substr(open + 3, close - open - 3));
  if (spec.find(':') == std::string_view::npos)
    return emacs_mode_language(spec);
  Language found = Language::other;
  for (std::size_t at = 0; at + 5 <= spec.size(); ++at) {
    const bool starts_word =
        at == 0 || is_line_blank(spec[at - 1]) || spec[at - 1] == ';';
    if (!starts_word || !util::starts_with_ascii_ci(spec.substr(at), "mode:"))
      continue;
    std::string_view value = spec.substr(at + 5);
    value = trim_blanks(value.substr(0, value.find(';')));
    const Language language = emacs_mode_language(value);
    if (language != Language::other) found = language;
  }
  return found;
}

// The version of Vim whose reading of `vimNNN:` modelines is followed.
constexpr unsigned k_vim_version = 900;

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Where the options of a Vim modeline in `line` start, as Vim finds one: at
// the line's start or after white space, `vi:`, `vim:`, `Vim:` before `set`,
// a `vimNNN:` for this version of Vim, or (not at the line's start) `ex:`.
std::optional<std::size_t> vim_options_start(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (at > 0 && !is_space(line[at - 1])) continue;
    const std::string_view rest = line.substr(at);
    if ((at > 0 && rest.starts_with("ex:")) || rest.starts_with("vi:")) {
      return at + 3;
    }
    if (!rest.starts_with("vim") && !rest.starts_with("Vim")) continue;
    std::size_t end = 3;
    const char sign = end < rest.size() ? rest[end] : '\0';
    if (sign == '<' || sign == '=' || sign == '>') ++end;
    unsigned version = 0;
    while (end < rest.size() && is_digit(rest[end]) && version < 100000) {
      version = version * 10 + static_cast<unsigned>(rest[end++] - '0');
    }
    if (end >= rest.size() || rest[end] != ':') continue;
    if (rest[0] == 'V' &&
        !trim_blanks(rest.substr(end + 1)).starts_with("set")) {
      continue;
    }
    const bool applies = sign == ':' ||
                         (is_digit(sign) && version <= k_vim_version) ||
                         (sign == '<' && k_vim_version < version) ||
                         (sign == '>' && k_vim_version > version) ||
                         (sign == '=' && k_vim_version == version);
    if (applies) return at + end + 1;
  }
  return std::nullopt;
}

// The file type that the options of a Vim modeline, from `options` on,
// set last: parts end at a `:` (`\:` is one), and a part that starts with
// `set` or `se` ends the modeline, which then needs its closing `:`; each
// part holds options between white space, `ft=NAME` or `filetype=NAME`.
std::string_view vim_filetype(std::string_view options) {
  std::string_view filetype;
  for (bool last = false; !last;) {
    std::size_t start = 0;
    while (start < options.size() && is_space(options[start])) ++start;
    options.remove_prefix(start);
    if (options.empty()) break;
    std::size_t end = 0;
    while (end < options.size() && options[end] != ':') {
      const bool escaped_colon = options[end] == '\\' &&
                                 end + 1 < options.size() &&
                                 options[end + 1] == ':';
      end += escaped_colon ? 2 : 1;
    }
    std::string_view part = options.substr(0, end);
    last = end == options.size();
    if (part.starts_with("set ") || part.starts_with("se ")) {
      if (last) break;
      last = true;
      part.remove_prefix(part.find(' ') + 1);
    }
    options.remove_prefix(std::min(end + 1, options.size()));
    for (std::size_t at = 0; at < part.size();) {
      while (at < part.size() && is_space(part[at])) ++at;
      std::size_t word_end = at;
      while (word_end < part.size() && !is_space(part[word_end])) ++word_end;
      const std::string_view word = part.substr(at, word_end - at);
      for (const std::string_view key : {"ft=", "filetype="}) {
        if (word.starts_with(key)) filetype = word.substr(key.size());
      }
      at = word_end;
    }
  }
  return filetype;
}

Language vim_language(std::string_view line) {
  const auto options = vim_options_start(line);
  if (!options) return Language::other;
  const std::string_view filetype = vim_filetype(line.substr(*options));
  if (filetype.empty()) return Language::other;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view name : row.vim_filetypes) {
      if (filetype == name) return row.id;
    }
  }
  return Language::other;
}

// Whether `line`, after its indentation, is the comment `declaration`
// describes with the value it names: its marker, blanks, its directive,
// then blank-separated key=value pairs (keys of letters and `-`), up to the
// first that is not one or a further comment, as ShellCheck reads them.
bool declares(std::string_view line, const comments::Declaration& declaration) {
  line = trim_blanks(line);
  if (!line.starts_with(declaration.marker)) return false;
  line = trim_blanks(line.substr(declaration.marker.size()));
  if (!line.starts_with(declaration.directive)) return false;
  line.remove_prefix(declaration.directive.size());
  if (line.empty() || !is_line_blank(line.front())) return false;
  for (line = trim_blanks(line); !line.empty(); line = trim_blanks(line)) {
    std::size_t end = 0;
    while (end < line.size() && !is_line_blank(line[end])) ++end;
    const std::string_view pair = line.substr(0, end);
    line.remove_prefix(end);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    const std::string_view key = pair.substr(0, equals);
    for (const char c : key) {
      const char lower = util::ascii_lower(c);
      if (!((lower >= 'a' && lower <= 'z') || c == '-')) return false;
    }
    if (key != declaration.key) continue;
    const std::string_view value = pair.substr(equals + 1);
    for (const std::string_view known : declaration.values) {
      if (value == known) return true;
    }
  }
  return false;
}

// The language a declaration among the leading comments of `head` names:
// the lines before the first that is neither blank nor a comment.
Language declared_language(std::string_view head) {
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const comments::Declaration& declaration : row.declarations) {
      HeadLines lines(head);
      for (auto line = lines.next(); line; line = lines.next()) {
        const std::string_view text = trim_blanks(*line);
        if (text.empty()) continue;
        if (!text.starts_with(declaration.marker)) break;
        if (declares(text, declaration)) return row.id;
      }
    }
  }
  return Language::other;
}

}  // namespace

model::Language language_of(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty()) return Language::other;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view whole : row.file_names) {
      if (name == whole) return row.id;
    }
  }
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot != 0) {
    const std::string_view extension = name.substr(dot + 1);
    if (!extension.empty() && extension.size() <= k_longest_extension) {
      char lowered[k_longest_extension];
      for (std::size_t i = 0; i < extension.size(); ++i) {
        lowered[i] = util::ascii_lower(extension[i]);
      }
      const Language language =
          extension_language(std::string_view(lowered, extension.size()));
      if (language != Language::other) return language;
    }
  }
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view pattern : row.name_patterns) {
      if (matches_name_pattern(name, pattern)) return row.id;
    }
  }
  return Language::other;
}

bool matches_name_pattern(std::string_view name, std::string_view pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return name == pattern;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.starts_with(head) &&
         name.ends_with(tail);
}

bool lacks_extension(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty()) return false;
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0;
}

model::Language language_of_shebang(std::string_view head) {
  // As much as a walk reads of the file, whatever the caller holds.
  head = head.substr(0, std::min(head.size(), k_shebang_bytes));
  if (!head.starts_with("#!")) return Language::other;
  const std::string_view line = head.substr(2, head.find('\n') - 2);
  Words words(line);
  std::string_view command = words.next();
  const std::size_t slash = command.rfind('/');
  if (command.substr(slash == std::string_view::npos ? 0 : slash + 1) ==
      "env") {
    command = env_command(words);
  }
  return interpreter_language(command);
}

model::Language language_of_head(std::string_view head) {
  const Language by_shebang = language_of_shebang(head);
  if (by_shebang != Language::other) return by_shebang;
  HeadLines lines(head);
  const auto first = lines.next();
  if (!first) return Language::other;
  const auto second = lines.next();
  // Emacs looks past the first line only when that starts a script.
  Language language = emacs_language(*first);
  if (language == Language::other && second && first->starts_with("#!")) {
    language = emacs_language(*second);
  }
  if (language == Language::other) language = vim_language(*first);
  if (language == Language::other && second) language = vim_language(*second);
  if (language == Language::other) language = declared_language(head);
  return language;
}

model::Language language_of(std::string_view path, std::string_view head) {
  const Language by_name = language_of(path);
  if (by_name != Language::other || !lacks_extension(path)) return by_name;
  return language_of_head(head);
}

model::Language detect_language(std::string_view path) {
  const Language by_name = language_of(path);
  if (by_name != Language::other || !lacks_extension(path)) return by_name;
  util::FileReader reader;
  auto head = reader.read_head(path, k_shebang_bytes);
  return head.ok() ? language_of_head(head.value()) : Language::other;
}

}  // namespace hushtally::scan
