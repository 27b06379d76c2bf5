#include "scan/language.h"

#include <algorithm>
#include <array>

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

model::Language language_of(std::string_view path, std::string_view head) {
  const Language by_name = language_of(path);
  if (by_name != Language::other || !lacks_extension(path)) return by_name;
  return language_of_shebang(head);
}

model::Language detect_language(std::string_view path) {
  const Language by_name = language_of(path);
  if (by_name != Language::other || !lacks_extension(path)) return by_name;
  util::FileReader reader;
  auto head = reader.read_head(path, k_shebang_bytes);
  return head.ok() ? language_of_shebang(head.value()) : Language::other;
}

}  // namespace hushtally::scan
