#include "scan/language.h"

#include <array>

#include "util/file.h"

namespace hushtally::scan {
namespace {

using model::Language;

struct Extension {
  std::string_view name;
  Language language;
};

constexpr std::array<Extension, 19> k_extensions = {{
    {"py", Language::python},      {"pyi", Language::python},
    {"pyw", Language::python},     {"rs", Language::rust},
    {"js", Language::javascript},  {"jsx", Language::javascript},
    {"mjs", Language::javascript}, {"cjs", Language::javascript},
    {"ts", Language::typescript},  {"tsx", Language::typescript},
    {"mts", Language::typescript}, {"cts", Language::typescript},
    {"sh", Language::shell},       {"bash", Language::shell},
    {"zsh", Language::shell},      {"ksh", Language::shell},
    {"yml", Language::yaml},       {"yaml", Language::yaml},
    {"toml", Language::toml},
}};

constexpr std::array<std::string_view, 5> k_shells = {"sh", "bash", "dash",
                                                      "zsh", "ksh"};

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

// "python", or "python" and a version of dot-separated numbers.
bool is_python(std::string_view name) {
  if (!name.starts_with("python")) return false;
  std::string_view version = name.substr(6);
  if (version.empty()) return true;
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
  for (const std::string_view shell : k_shells) {
    if (name == shell) return Language::shell;
  }
  return is_python(name) ? Language::python : Language::other;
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
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return Language::other;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 4) return Language::other;
  char lowered[4];
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lowered, extension.size());
  for (const Extension& entry : k_extensions) {
    if (entry.name == key) return entry.language;
  }
  return Language::other;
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
  if (lacks_extension(path)) return language_of_shebang(head);
  return language_of(path);
}

model::Language detect_language(std::string_view path) {
  if (!lacks_extension(path)) return language_of(path);
  util::FileReader reader;
  auto head = reader.read_head(path, k_shebang_bytes);
  return head.ok() ? language_of_shebang(head.value()) : Language::other;
}

}  // namespace hushtally::scan
