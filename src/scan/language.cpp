#include "scan/language.h"

#include <array>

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

}  // namespace

model::Language language_of(std::string_view path) {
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
  if (name.empty() || name == "." || name == "..") return Language::other;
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

}  // namespace hushtally::scan
