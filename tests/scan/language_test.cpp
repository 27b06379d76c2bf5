#include "scan/language.h"

#include <gtest/gtest.h>

#include "scan/paths.h"

namespace hushtally::scan {
namespace {

using model::Language;

TEST(LanguageOf, MapsTheLastExtensionOnly) {
  const std::pair<const char*, Language> cases[] = {
      {"Makefile", Language::other},     {".bashrc", Language::other},
      {"README", Language::other},       {"x.", Language::other},
      {"X.PY", Language::python},        {"lib.Rs", Language::rust},
      {"a.d.ts", Language::typescript},  {"config.yml", Language::yaml},
      {"settings.toml", Language::toml}, {"x.tar.py", Language::python},
      {"x.py.bak", Language::other},     {"src/app.pyi", Language::python},
      {"w.pyw", Language::python},       {"m.mjs", Language::javascript},
      {"c.cjs", Language::javascript},   {"j.jsx", Language::javascript},
      {"t.tsx", Language::typescript},   {"t.mts", Language::typescript},
      {"t.cts", Language::typescript},   {"s.sh", Language::shell},
      {"s.bash", Language::shell},       {"s.zsh", Language::shell},
      {"s.KSH", Language::shell},        {"c.yaml", Language::yaml},
      {"dir.py/", Language::python},     {"..", Language::other},
      {"a/..", Language::other},         {"", Language::other},
      {"x.py\xFF", Language::other},     {".py", Language::other},
      {"\xFF.py", Language::python},     {"x.pyx", Language::other},
  };
  for (const auto& [path, language] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(language_of(path), language);
  }
}

TEST(PathText, GivesTheReportForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"src/app.py", "src/app.py"},
      {"./src/app.py", "src/app.py"},
      {"././a.py", "./a.py"},
      // A backslash is part of a name, not a separator.
      {"src\\sub\\a.py", "src\\sub\\a.py"},
      {"a\\b.py", "a\\b.py"},
      {"/abs/a.py", "/abs/a.py"},
      {"bad\xFF.py", "bad\xEF\xBF\xBD.py"},
      {".", "."},
  };
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path_text(path), text);
  }
}

}  // namespace
}  // namespace hushtally::scan
