// The tool table: each supported tool's name, help text, languages and
// scanner, in Tool order. The command line, the reports and the scan all
// read it, so a tool is described in this one place.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/suppression.h"
#include "tools/biome.h"
#include "tools/eslint.h"
#include "tools/python.h"
#include "tools/ruff.h"
#include "tools/rust.h"
#include "tools/scanner.h"
#include "tools/shellcheck.h"
#include "tools/typescript.h"
#include "tools/wordwarden.h"

namespace hushtally::tools {

struct ToolInfo {
  model::Tool id;
  std::string_view name;         // the report and command-line name
  std::string_view help;         // one line: the tool and its directives
  model::LanguageSet languages;  // where its directives can occur
  const ToolScanner* scanner;
  // Every comment the scanner acts on holds one of these (ASCII letters in
  // either case), or follows on the next line a comment that does; the
  // lexer records no other comment. Empty: the tool reads no comments.
  std::span<const std::string_view> keywords;
  // Every attribute the scanner acts on holds one of these (Rust's lint
  // levels). A text that holds none of these nor of `keywords` has nothing
  // for the scanner; when that is so for every tool of its language, it is
  // not lexed at all.
  std::span<const std::string_view> attribute_words = {};
};

namespace detail {
inline constexpr EslintScanner k_eslint;
inline constexpr BiomeScanner k_biome;
inline constexpr RuffScanner k_ruff;
inline constexpr TypescriptScanner k_typescript;
inline constexpr MypyScanner k_mypy;
inline constexpr PyrightScanner k_pyright;
inline constexpr TyScanner k_ty;
inline constexpr RustScanner k_rust;
inline constexpr ShellcheckScanner k_shellcheck;
inline constexpr WordwardenScanner k_wordwarden;

using model::Language;
inline constexpr model::LanguageSet k_scripts{Language::javascript,
                                              Language::typescript};
inline constexpr model::LanguageSet k_python{Language::python};

inline constexpr std::string_view k_eslint_words[] = {"eslint-"};
inline constexpr std::string_view k_biome_words[] = {"biome-ignore"};
inline constexpr std::string_view k_ruff_words[] = {"noqa"};
inline constexpr std::string_view k_typescript_words[] = {"@ts-"};
inline constexpr std::string_view k_mypy_words[] = {"type:", "mypy:"};
inline constexpr std::string_view k_pyright_words[] = {"pyright:", "type:"};
inline constexpr std::string_view k_ty_words[] = {"ty:"};
inline constexpr std::string_view k_rust_words[] = {"allow", "expect"};
inline constexpr std::string_view k_shellcheck_words[] = {"shellcheck"};
inline constexpr std::string_view k_wordwarden_words[] = {"wordwarden"};
}  // namespace detail

inline constexpr ToolInfo k_tools[] = {
    {model::Tool::eslint, "eslint",
     "ESLint (`// eslint-disable-next-line`, \u2026)", detail::k_scripts,
     &detail::k_eslint, detail::k_eslint_words},
    {model::Tool::biome, "biome", "Biome (`// biome-ignore lint/\u2026`)",
     detail::k_scripts, &detail::k_biome, detail::k_biome_words},
    {model::Tool::ruff, "ruff",
     "Ruff (`# noqa`, `# ruff: noqa`, `# flake8: noqa`)", detail::k_python,
     &detail::k_ruff, detail::k_ruff_words},
    {model::Tool::typescript, "typescript",
     "The TypeScript compiler (`// @ts-ignore`, `// @ts-expect-error`)",
     detail::k_scripts, &detail::k_typescript, detail::k_typescript_words},
    {model::Tool::mypy, "mypy", "mypy (`# type: ignore`)", detail::k_python,
     &detail::k_mypy, detail::k_mypy_words},
    {model::Tool::pyright, "pyright", "Pyright (`# pyright: ignore`)",
     detail::k_python, &detail::k_pyright, detail::k_pyright_words},
    {model::Tool::ty, "ty", "ty (`# ty: ignore`)", detail::k_python,
     &detail::k_ty, detail::k_ty_words},
    {model::Tool::rust,
     "rust",
     "The Rust compiler and clippy (`#[allow(\u2026)]`, `#[expect(\u2026)]`)",
     {model::Language::rust},
     &detail::k_rust,
     {},
     detail::k_rust_words},
    {model::Tool::shellcheck,
     "shellcheck",
     "ShellCheck (`# shellcheck disable=SC2086`)",
     {model::Language::shell},
     &detail::k_shellcheck,
     detail::k_shellcheck_words},
    {model::Tool::wordwarden, "wordwarden",
     "wordwarden (its inline `ignore[rule] reason` directive)",
     model::LanguageSet::all_known(), &detail::k_wordwarden,
     detail::k_wordwarden_words},
};

static_assert(std::size(k_tools) == model::k_tool_count);
static_assert([] {
  for (std::size_t i = 0; i < std::size(k_tools); ++i) {
    if (static_cast<std::size_t>(k_tools[i].id) != i) return false;
  }
  return true;
}());

constexpr const ToolInfo& info_of(model::Tool tool) {
  return k_tools[static_cast<std::size_t>(tool)];
}

// The report name: "eslint", "typescript", ...
constexpr std::string_view name_of(model::Tool tool) {
  return info_of(tool).name;
}

// The tool whose report name is exactly `name`, if any.
std::optional<model::Tool> tool_named(std::string_view name);

// Whether the tool's directives can occur in a file of `language`.
constexpr bool applies(model::Tool tool, model::Language language) {
  return info_of(tool).languages.contains(language);
}

// The tools a run uses, in table order; with a non-empty filter only the
// tools it names (repeats change nothing).
std::vector<const ToolInfo*> select_tools(
    const std::vector<model::Tool>& filter);

}  // namespace hushtally::tools
