#include <array>

#include "scan/discovery.h"
#include "util/text.h"

namespace hushtally::scan {
namespace {

struct Extension {
  std::string_view name;
  Language language;
};

constexpr std::array<Extension, 19> k_extensions = {{
    {"py", Language::Python},      {"pyi", Language::Python},
    {"pyw", Language::Python},     {"rs", Language::Rust},
    {"js", Language::JavaScript},  {"jsx", Language::JavaScript},
    {"mjs", Language::JavaScript}, {"cjs", Language::JavaScript},
    {"ts", Language::TypeScript},  {"tsx", Language::TypeScript},
    {"mts", Language::TypeScript}, {"cts", Language::TypeScript},
    {"sh", Language::Shell},       {"bash", Language::Shell},
    {"zsh", Language::Shell},      {"ksh", Language::Shell},
    {"yml", Language::Yaml},       {"yaml", Language::Yaml},
    {"toml", Language::Toml},
}};

}  // namespace

Language language_of(std::string_view path) {
  // The file name is what follows the last separator; trailing separators
  // and "." components (as in "src/" or "src/.") leave the last real
  // component.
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
  if (name.empty() || name == "." || name == "..") return Language::Other;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return Language::Other;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 4) return Language::Other;
  char lowered[4];
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lowered, extension.size());
  for (const Extension& entry : k_extensions) {
    if (entry.name == key) return entry.language;
  }
  return Language::Other;
}

std::string path_text(std::string_view path) {
  std::string text =
      util::is_valid_utf8(path) ? std::string(path) : util::lossy_utf8(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.size() >= 2 && text[0] == '.' && text[1] == '/') text.erase(0, 2);
  return text;
}

}  // namespace hushtally::scan
