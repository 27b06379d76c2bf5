#include <gtest/gtest.h>

#include "scan/discovery.h"

namespace hushtally::scan {
namespace {

TEST(LanguageOf, MapsTheLastExtensionOnly) {
  const std::pair<const char*, Language> cases[] = {
      {"Makefile", Language::Other},     {".bashrc", Language::Other},
      {"README", Language::Other},       {"x.", Language::Other},
      {"X.PY", Language::Python},        {"lib.Rs", Language::Rust},
      {"a.d.ts", Language::TypeScript},  {"config.yml", Language::Yaml},
      {"settings.toml", Language::Toml}, {"x.tar.py", Language::Python},
      {"x.py.bak", Language::Other},     {"src/app.pyi", Language::Python},
      {"w.pyw", Language::Python},       {"m.mjs", Language::JavaScript},
      {"c.cjs", Language::JavaScript},   {"j.jsx", Language::JavaScript},
      {"t.tsx", Language::TypeScript},   {"t.mts", Language::TypeScript},
      {"t.cts", Language::TypeScript},   {"s.sh", Language::Shell},
      {"s.bash", Language::Shell},       {"s.zsh", Language::Shell},
      {"s.KSH", Language::Shell},        {"c.yaml", Language::Yaml},
      {"dir.py/", Language::Python},     {"..", Language::Other},
      {"a/..", Language::Other},         {"", Language::Other},
      {"x.py\xFF", Language::Other},     {".py", Language::Other},
      {"\xFF.py", Language::Python},     {"x.pyx", Language::Other},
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
      {"src\\sub\\a.py", "src/sub/a.py"},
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
