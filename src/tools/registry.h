// The tool table: one row for each supported tool, in the order their
// scanners run on a file. A row is all the program knows of a tool (its
// name, help, category, languages, scanner and the words its directives
// hold), and the only place outside its scanner that names it: the command
// line, the help, the manual page and the completions, the reports and the
// scan all read the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/suppression.h"
#include "tools/ansible_lint.h"
#include "tools/bandit.h"
#include "tools/biome.h"
#include "tools/c8.h"
#include "tools/checkov.h"
#include "tools/checkstyle.h"
#include "tools/clang_tidy.h"
#include "tools/coverage.h"
#include "tools/cppcheck.h"
#include "tools/csharp.h"
#include "tools/deno.h"
#include "tools/eslint.h"
#include "tools/golangci.h"
#include "tools/gosec.h"
#include "tools/hadolint.h"
#include "tools/istanbul.h"
#include "tools/java.h"
#include "tools/kotlin.h"
#include "tools/markdownlint.h"
#include "tools/oxlint.h"
#include "tools/phpcs.h"
#include "tools/phpstan.h"
#include "tools/pmd.h"
#include "tools/pragmas.h"
#include "tools/prettier.h"
#include "tools/psalm.h"
#include "tools/pylint.h"
#include "tools/pyre.h"
#include "tools/python.h"
#include "tools/resharper.h"
#include "tools/revive.h"
#include "tools/rubocop.h"
#include "tools/ruff.h"
#include "tools/rust.h"
#include "tools/scanner.h"
#include "tools/secrets.h"
#include "tools/semgrep.h"
#include "tools/shellcheck.h"
#include "tools/sonarqube.h"
#include "tools/sorbet.h"
#include "tools/sqlfluff.h"
#include "tools/staticcheck.h"
#include "tools/stylelint.h"
#include "tools/svelte.h"
#include "tools/swiftlint.h"
#include "tools/tflint.h"
#include "tools/trivy.h"
#include "tools/tslint.h"
#include "tools/typescript.h"
#include "tools/wordwarden.h"
#include "tools/yamllint.h"

namespace hushtally::tools {

// What a tool's suppressions switch off; --category selects by it, and the
// reports name it.
enum class Category : std::uint8_t { lint, type, security, coverage, format };

struct CategoryInfo {
  Category id;
  std::string_view name;  // the report and command-line name
  std::string_view help;
};

// In Category order.
inline constexpr CategoryInfo k_categories[] = {
    {Category::lint, "lint",
     "Linters' rules: style, correctness, complexity, banned words"},
    {Category::type, "type", "Type checkers' and compilers' type errors"},
    {Category::security, "security",
     "Security scanners' findings and secret detectors' matches"},
    {Category::coverage, "coverage", "Code left out of coverage measurement"},
    {Category::format, "format",
     "Code a formatter leaves as written; reported only when asked for"},
};
static_assert([] {
  for (std::size_t i = 0; i < std::size(k_categories); ++i) {
    if (static_cast<std::size_t>(k_categories[i].id) != i) return false;
  }
  return true;
}());

// "lint", "security", ...
constexpr std::string_view name_of(Category category) {
  return k_categories[static_cast<std::size_t>(category)].name;
}

// A rule name that silences a whole tool although it reads like one rule: a
// suppression naming it is as blanket as one that names no rule at all,
// and `--only blanket` reports it as such.
struct WholeToolRule {
  std::string_view rule;  // exactly as a directive writes it
  std::string_view silences;
};

struct ToolInfo {
  model::Tool id = {};         // the row's place; the table sets it
  std::string_view name = {};  // the report and command-line name
  std::string_view help = {};  // one line: the tool and its directives
  Category category = Category::lint;
  // Whether a run without --tool or --category reports it, if its category
  // allows (see runs_by_default).
  bool by_default = true;
  model::LanguageSet languages = {};  // where its directives can occur
  // In a file of one of `languages` that holds parts in other languages (a
  // component's <script> and <style>), the languages of the parts it reads
  // besides its own (see reads_part).
  model::LanguageSet part_languages = {};
  const ToolScanner* scanner = nullptr;
  // Every comment the scanner acts on holds one of these (ASCII letters in
  // either case), or follows on the next line a comment that does; the
  // lexer records no other comment. Empty: the tool reads no comments.
  std::span<const std::string_view> keywords = {};
  // Words one of which every text the scanner finds something in holds
  // outside the comments it reads: Rust's lint levels in attributes, the
  // markers of a tool that reads raw text. A text that holds none of these
  // nor of `keywords` has nothing for the scanner; when that is so for
  // every tool of its language, it is not lexed at all.
  std::span<const std::string_view> text_words = {};
  // Whether the scanner finds its text words in the raw text, strings
  // included, with marked_lines (tools/raw_text.h).
  bool raw_text = false;
  // Rule names that stand for every rule of the tool; the README's list of
  // blanket names follows these.
  std::span<const WholeToolRule> whole_tool_rules = {};
  // Whether a comment's text (after its marker) begins one of the tool's
  // directives: another tool's justification that runs on over the comment
  // lines below stops there. None: the tool does not say.
  bool (*starts_directive)(std::string_view text) = nullptr;
};

namespace detail {
inline constexpr EslintScanner k_eslint;
inline constexpr OxlintScanner k_oxlint;
inline constexpr DenoScanner k_deno;
inline constexpr TslintScanner k_tslint;
inline constexpr IstanbulScanner k_istanbul;
inline constexpr C8Scanner k_c8;
inline constexpr PrettierScanner k_prettier;
inline constexpr StylelintScanner k_stylelint;
inline constexpr SvelteScanner k_svelte;
inline constexpr BiomeScanner k_biome;
inline constexpr RuffScanner k_ruff;
inline constexpr TypescriptScanner k_typescript;
inline constexpr MypyScanner k_mypy;
inline constexpr PyrightScanner k_pyright;
inline constexpr TyScanner k_ty;
inline constexpr PylintScanner k_pylint;
inline constexpr BanditScanner k_bandit;
inline constexpr CoverageScanner k_coverage;
inline constexpr PyreScanner k_pyre;
inline constexpr RustScanner k_rust;
inline constexpr JavaScanner k_java;
inline constexpr SpotbugsScanner k_spotbugs;
inline constexpr PmdScanner k_pmd;
inline constexpr CheckstyleScanner k_checkstyle;
inline constexpr KotlinScanner k_kotlin;
inline constexpr CsharpScanner k_csharp;
inline constexpr ResharperScanner k_resharper;
inline constexpr SwiftlintScanner k_swiftlint;
inline constexpr ShellcheckScanner k_shellcheck;
inline constexpr ClangTidyScanner k_clang_tidy;
inline constexpr CppcheckScanner k_cppcheck;
inline constexpr GccScanner k_gcc;
inline constexpr ClangScanner k_clang;
inline constexpr MsvcScanner k_msvc;
inline constexpr GolangciScanner k_golangci;
inline constexpr StaticcheckScanner k_staticcheck;
inline constexpr GosecScanner k_gosec;
inline constexpr ReviveScanner k_revive;
inline constexpr SonarqubeScanner k_sonarqube;
inline constexpr RubocopScanner k_rubocop;
inline constexpr StandardScanner k_standard;
inline constexpr SorbetScanner k_sorbet;
inline constexpr PhpcsScanner k_phpcs;
inline constexpr PhpstanScanner k_phpstan;
inline constexpr PsalmScanner k_psalm;
inline constexpr HadolintScanner k_hadolint;
inline constexpr TflintScanner k_tflint;
inline constexpr TfsecScanner k_tfsec;
inline constexpr TrivyScanner k_trivy;
inline constexpr CheckovScanner k_checkov;
inline constexpr YamllintScanner k_yamllint;
inline constexpr AnsibleLintScanner k_ansible_lint;
inline constexpr MarkdownlintScanner k_markdownlint;
inline constexpr SqlfluffScanner k_sqlfluff;
inline constexpr SemgrepScanner k_semgrep;
inline constexpr GitleaksScanner k_gitleaks;
inline constexpr DetectSecretsScanner k_detect_secrets;
inline constexpr TrufflehogScanner k_trufflehog;
inline constexpr WordwardenScanner k_wordwarden;

using model::Language;
inline constexpr model::LanguageSet k_scripts{Language::javascript,
                                              Language::typescript};
// Script files and the components whose <script> parts the tool reads.
inline constexpr model::LanguageSet k_scripts_and_components{
    Language::javascript, Language::typescript, Language::vue, Language::svelte,
    Language::astro};
inline constexpr model::LanguageSet k_styles_and_components{
    Language::css, Language::scss,   Language::less, Language::sass,
    Language::vue, Language::svelte, Language::astro};
// A notebook's code cells are Python.
inline constexpr model::LanguageSet k_python{Language::python,
                                             Language::notebook};
inline constexpr model::LanguageSet k_c_family{Language::c, Language::cpp,
                                               Language::objc};
// cppcheck and MSVC read no Objective-C.
inline constexpr model::LanguageSet k_c_and_cpp{Language::c, Language::cpp};
// Trivy reads its ignores (and tfsec's) in the files it scans for
// misconfigurations: Terraform, CloudFormation and Kubernetes YAML,
// Dockerfiles.
inline constexpr model::LanguageSet k_trivy_files{Language::hcl, Language::yaml,
                                                  Language::dockerfile};

inline constexpr std::string_view k_eslint_words[] = {"eslint-"};
inline constexpr std::string_view k_oxlint_words[] = {"oxlint-"};
inline constexpr std::string_view k_deno_words[] = {"deno-lint-ignore"};
inline constexpr std::string_view k_tslint_words[] = {"tslint:"};
inline constexpr std::string_view k_istanbul_words[] = {"istanbul"};
inline constexpr std::string_view k_c8_words[] = {"8 ignore ",
                                                  "node:coverage "};
inline constexpr std::string_view k_prettier_words[] = {"prettier-ignore"};
inline constexpr std::string_view k_stylelint_words[] = {"stylelint-"};
inline constexpr std::string_view k_svelte_words[] = {"svelte-ignore"};
inline constexpr std::string_view k_biome_words[] = {"biome-ignore"};
inline constexpr std::string_view k_ruff_words[] = {"noqa"};
inline constexpr std::string_view k_typescript_words[] = {"@ts-"};
inline constexpr std::string_view k_mypy_words[] = {"type:", "mypy:"};
inline constexpr std::string_view k_pyright_words[] = {"pyright:", "type:"};
inline constexpr std::string_view k_ty_words[] = {"ty:"};
inline constexpr std::string_view k_pylint_words[] = {"pylint:"};
inline constexpr std::string_view k_bandit_words[] = {"nosec"};
// coverage.py and Pyre read raw lines; the comment is recorded where there
// is one, for the words after the pragma.
inline constexpr std::string_view k_coverage_words[] = {"pragma"};
inline constexpr std::string_view k_pyre_words[] = {"pyre-"};
inline constexpr std::string_view k_rust_words[] = {"allow", "expect"};
inline constexpr std::string_view k_java_words[] = {"SuppressWarnings"};
inline constexpr std::string_view k_spotbugs_words[] = {"SuppressFBWarnings",
                                                        "SuppressWarnings"};
inline constexpr std::string_view k_pmd_words[] = {"NOPMD"};
inline constexpr std::string_view k_checkstyle_words[] = {"checkstyle"};
inline constexpr std::string_view k_kotlin_words[] = {"Suppress"};
inline constexpr std::string_view k_csharp_words[] = {"pragma",
                                                      "SuppressMessage"};
inline constexpr std::string_view k_resharper_words[] = {"ReSharper"};
inline constexpr std::string_view k_resharper_text_words[] = {
    "SuppressMessage"};
inline constexpr std::string_view k_swiftlint_words[] = {"swiftlint:"};
inline constexpr std::string_view k_shellcheck_words[] = {"shellcheck"};
inline constexpr std::string_view k_clang_tidy_words[] = {"NOLINT"};
inline constexpr std::string_view k_cppcheck_words[] = {"cppcheck-suppress"};
// Every diagnostic pragma of GCC and Clang holds one of these, and MSVC's
// the other: `#pragma once`, in most headers, holds neither.
inline constexpr std::string_view k_diagnostic_words[] = {"diagnostic",
                                                          "system_header"};
inline constexpr std::string_view k_msvc_words[] = {"warning"};
inline constexpr std::string_view k_golangci_words[] = {"nolint"};
inline constexpr std::string_view k_staticcheck_words[] = {"lint:"};
inline constexpr std::string_view k_gosec_words[] = {"nosec", "gosec:"};
inline constexpr std::string_view k_revive_words[] = {"revive:"};
inline constexpr std::string_view k_sonarqube_words[] = {"nosonar"};
inline constexpr std::string_view k_rubocop_words[] = {"rubocop"};
inline constexpr std::string_view k_standard_words[] = {"standard"};
inline constexpr std::string_view k_sorbet_words[] = {"typed:"};
inline constexpr std::string_view k_phpcs_words[] = {"phpcs:",
                                                     "@codingStandards"};
inline constexpr std::string_view k_phpstan_words[] = {"@phpstan-ignore"};
inline constexpr std::string_view k_psalm_words[] = {"@psalm-suppress"};
inline constexpr std::string_view k_wordwarden_words[] = {"wordwarden"};
inline constexpr std::string_view k_hadolint_words[] = {"hadolint"};
inline constexpr std::string_view k_tflint_words[] = {"tflint-ignore"};
inline constexpr std::string_view k_tfsec_words[] = {"tfsec:"};
inline constexpr std::string_view k_trivy_words[] = {"trivy:"};
inline constexpr std::string_view k_checkov_words[] = {
    "checkov:skip=", "bridgecrew:skip=", "cortex:skip="};
inline constexpr std::string_view k_yamllint_words[] = {"yamllint"};
inline constexpr std::string_view k_ansible_lint_words[] = {"noqa"};
inline constexpr std::string_view k_markdownlint_words[] = {"markdownlint-"};
inline constexpr std::string_view k_sqlfluff_words[] = {"noqa"};
inline constexpr std::string_view k_semgrep_words[] = {"nosem"};
inline constexpr std::string_view k_gitleaks_words[] = {"gitleaks:allow"};
// The end of every form (`allowlist secret`, `whitelist-secret`, `allowlist
// nextline secret`): `allowlist` alone is a common name in code.
inline constexpr std::string_view k_detect_secrets_words[] = {
    "list secret", "list-secret", "list nextline", "list-nextline"};
inline constexpr std::string_view k_trufflehog_words[] = {"trufflehog:ignore"};

inline constexpr WholeToolRule k_biome_whole[] = {
    {"lint", "every lint rule"},
};
inline constexpr WholeToolRule k_clang_tidy_whole[] = {
    {"*", "every check"},
};
// cppcheck 2.10 takes no other glob inline.
inline constexpr WholeToolRule k_cppcheck_whole[] = {
    {"*", "every check"},
};
inline constexpr WholeToolRule k_diagnostic_whole[] = {
    {"-Weverything", "every warning, as Clang reads it"},
};
inline constexpr WholeToolRule k_tflint_whole[] = {
    {"all", "every rule"},
};
inline constexpr WholeToolRule k_trivy_whole[] = {
    {"*", "every check"},
};
inline constexpr WholeToolRule k_pylint_whole[] = {
    {"all", "every pylint message"},
};
inline constexpr WholeToolRule k_rust_whole[] = {
    {"warnings", "every lint that would warn, clippy's included"},
    {"clippy::all", "every clippy lint that is on by default"},
};
inline constexpr WholeToolRule k_java_whole[] = {
    {"all",
     "every check of Error Prone, Checkstyle, PMD, SonarJava and "
     "Eclipse (javac has no such name)"},
    {"ALL", "every IntelliJ inspection"},
    {"PMD", "every PMD rule"},
};
inline constexpr WholeToolRule k_kotlin_whole[] = {
    {"warnings", "every compiler warning"}, {"all", "every detekt rule"},
    {"All", "every detekt rule"},           {"ALL", "every detekt rule"},
    {"ktlint", "every ktlint rule"},
};
inline constexpr WholeToolRule k_resharper_whole[] = {
    {"All", "every inspection"},
};
inline constexpr WholeToolRule k_swiftlint_whole[] = {
    {"all", "every rule"},
};
inline constexpr WholeToolRule k_staticcheck_whole[] = {
    {"*", "every check, as a glob that matches them all"},
};

// The rows; k_tools numbers them.
inline constexpr ToolInfo k_rows[] = {
    {.name = "eslint",
     .help = "ESLint (`// eslint-disable-next-line`, \u2026)",
     .languages = k_scripts_and_components,
     .scanner = &k_eslint,
     .keywords = k_eslint_words,
     .starts_directive = is_eslint_directive},
    {.name = "biome",
     .help = "Biome (`// biome-ignore lint/\u2026`)",
     .languages = k_scripts_and_components,
     .scanner = &k_biome,
     .keywords = k_biome_words,
     .whole_tool_rules = k_biome_whole,
     .starts_directive = is_biome_directive},
    {.name = "ruff",
     .help = "Ruff (`# noqa`, `# ruff: noqa`, `# flake8: noqa`)",
     .languages = k_python,
     .scanner = &k_ruff,
     .keywords = k_ruff_words,
     .starts_directive = is_ruff_directive},
    {.name = "typescript",
     .help = "The TypeScript compiler (`// @ts-ignore`, `// @ts-expect-error`)",
     .category = Category::type,
     .languages = k_scripts_and_components,
     .scanner = &k_typescript,
     .keywords = k_typescript_words,
     .starts_directive = is_typescript_directive},
    {.name = "oxlint",
     .help = "oxlint (`// oxlint-disable-next-line`, \u2026; its "
             "`eslint-disable` forms are ESLint's records)",
     .languages = k_scripts_and_components,
     .scanner = &k_oxlint,
     .keywords = k_oxlint_words,
     .starts_directive = is_oxlint_directive},
    {.name = "deno",
     .help =
         "Deno's linter (`// deno-lint-ignore`, `// deno-lint-ignore-file`)",
     .languages = k_scripts,
     .scanner = &k_deno,
     .keywords = k_deno_words,
     .starts_directive = is_deno_directive},
    {.name = "tslint",
     .help = "TSLint (`// tslint:disable-next-line:rule`, \u2026)",
     .languages = k_scripts,
     .scanner = &k_tslint,
     .keywords = k_tslint_words,
     .starts_directive = is_tslint_directive},
    {.name = "stylelint",
     .help = "stylelint (`/* stylelint-disable-next-line rule */`, \u2026)",
     .languages = k_styles_and_components,
     .scanner = &k_stylelint,
     .keywords = k_stylelint_words,
     .starts_directive = is_stylelint_directive},
    {.name = "svelte",
     .help = "The Svelte compiler (`<!-- svelte-ignore a11y_\u2026 -->`, "
             "`// svelte-ignore`)",
     .languages = {Language::svelte},
     .part_languages = k_scripts,
     .scanner = &k_svelte,
     .keywords = k_svelte_words,
     .starts_directive = is_svelte_directive},
    {.name = "istanbul",
     .help = "istanbul, nyc and Jest's coverage (`/* istanbul ignore next */`)",
     .category = Category::coverage,
     .languages = k_scripts,
     .scanner = &k_istanbul,
     .keywords = k_istanbul_words,
     .starts_directive = is_istanbul_directive},
    {.name = "c8",
     .help = "c8, v8 and Node's coverage (`/* c8 ignore next */`, "
             "`/* v8 ignore start */`, \u2026)",
     .category = Category::coverage,
     .languages = k_scripts,
     .scanner = &k_c8,
     .text_words = k_c8_words},
    {.name = "prettier",
     .help = "Prettier (`// prettier-ignore`, `<!-- prettier-ignore -->`)",
     .category = Category::format,
     .languages = {Language::javascript, Language::typescript, Language::css,
                   Language::scss, Language::less, Language::yaml,
                   Language::vue, Language::svelte, Language::astro},
     .scanner = &k_prettier,
     .keywords = k_prettier_words,
     .starts_directive = is_prettier_directive},
    {.name = "mypy",
     .help = "mypy (`# type: ignore`)",
     .category = Category::type,
     .languages = k_python,
     .scanner = &k_mypy,
     .keywords = k_mypy_words,
     .starts_directive = is_mypy_directive},
    {.name = "pyright",
     .help = "Pyright (`# pyright: ignore`)",
     .category = Category::type,
     .languages = k_python,
     .scanner = &k_pyright,
     .keywords = k_pyright_words,
     .starts_directive = is_pyright_directive},
    {.name = "ty",
     .help = "ty (`# ty: ignore`)",
     .category = Category::type,
     .languages = k_python,
     .scanner = &k_ty,
     .keywords = k_ty_words,
     .starts_directive = is_ty_directive},
    {.name = "pylint",
     .help = "pylint (`# pylint: disable=\u2026`, `disable-next`, `skip-file`)",
     .languages = k_python,
     .scanner = &k_pylint,
     .keywords = k_pylint_words,
     .whole_tool_rules = k_pylint_whole,
     .starts_directive = is_pylint_directive},
    {.name = "bandit",
     .help = "bandit (`# nosec`, `# nosec B602`)",
     .category = Category::security,
     .languages = k_python,
     .scanner = &k_bandit,
     .keywords = k_bandit_words,
     .starts_directive = is_bandit_directive},
    {.name = "coverage",
     .help = "coverage.py (`# pragma: no cover`, `# pragma: no branch`)",
     .category = Category::coverage,
     .languages = k_python,
     .scanner = &k_coverage,
     .keywords = k_coverage_words,
     .starts_directive = is_coverage_directive},
    {.name = "pyre",
     .help = "Pyre (`# pyre-ignore[N]`, `# pyre-fixme[N]`, "
             "`# pyre-ignore-all-errors`)",
     .category = Category::type,
     .languages = k_python,
     .scanner = &k_pyre,
     .keywords = k_pyre_words,
     .starts_directive = is_pyre_directive},
    {.name = "rust",
     .help = "The Rust compiler and clippy (`#[allow(\u2026)]`, "
             "`#[expect(\u2026)]`)",
     .languages = {Language::rust},
     .scanner = &k_rust,
     .text_words = k_rust_words,
     .whole_tool_rules = k_rust_whole},
    {.name = "java",
     .help = "javac, Error Prone, Checkstyle, PMD and SonarJava "
             "(`@SuppressWarnings(\"unchecked\")`)",
     .languages = {Language::java},
     .scanner = &k_java,
     .text_words = k_java_words,
     .whole_tool_rules = k_java_whole},
    {.name = "spotbugs",
     .help = "SpotBugs (`@SuppressFBWarnings(value = \u2026, justification = "
             "\u2026)`)",
     .languages = {Language::java},
     .scanner = &k_spotbugs,
     .text_words = k_spotbugs_words},
    {.name = "pmd",
     .help = "PMD (`// NOPMD`)",
     .languages = {Language::java},
     .scanner = &k_pmd,
     .keywords = k_pmd_words,
     .starts_directive = is_pmd_directive},
    {.name = "checkstyle",
     .help = "Checkstyle's comment filters (`// CHECKSTYLE:OFF`, "
             "`// SUPPRESS CHECKSTYLE Name`)",
     .languages = {Language::java},
     .scanner = &k_checkstyle,
     .keywords = k_checkstyle_words,
     .starts_directive = is_checkstyle_directive},
    {.name = "kotlin",
     .help = "The Kotlin compiler, detekt and ktlint (`@Suppress(\u2026)`, "
             "`@file:Suppress(\u2026)`)",
     .languages = {Language::kotlin},
     .scanner = &k_kotlin,
     .text_words = k_kotlin_words,
     .whole_tool_rules = k_kotlin_whole},
    {.name = "csharp",
     .help = "The C# compiler and its analyzers (`#pragma warning disable "
             "CS0168`, `[SuppressMessage(\"Category\", \"CA1822\")]`)",
     .languages = {Language::csharp},
     .scanner = &k_csharp,
     .text_words = k_csharp_words},
    {.name = "resharper",
     .help = "ReSharper and Rider (`// ReSharper disable once Name`)",
     .languages = {Language::csharp},
     .scanner = &k_resharper,
     .keywords = k_resharper_words,
     .text_words = k_resharper_text_words,
     .whole_tool_rules = k_resharper_whole,
     .starts_directive = is_resharper_directive},
    {.name = "swiftlint",
     .help = "SwiftLint (`// swiftlint:disable:next rule`)",
     .languages = {Language::swift},
     .scanner = &k_swiftlint,
     .keywords = k_swiftlint_words,
     .whole_tool_rules = k_swiftlint_whole,
     .starts_directive = is_swiftlint_directive},
    {.name = "shellcheck",
     .help = "ShellCheck (`# shellcheck disable=SC2086`)",
     .languages = {Language::shell},
     .scanner = &k_shellcheck,
     .keywords = k_shellcheck_words,
     .starts_directive = is_shellcheck_directive},
    {.name = "clang-tidy",
     .help = "clang-tidy (`// NOLINT`, `NOLINTNEXTLINE`, `NOLINTBEGIN` \u2026 "
             "`NOLINTEND`)",
     .languages = k_c_family,
     .scanner = &k_clang_tidy,
     .keywords = k_clang_tidy_words,
     .whole_tool_rules = k_clang_tidy_whole,
     .starts_directive = is_clang_tidy_directive},
    {.name = "cppcheck",
     .help = "cppcheck's inline suppressions (`// cppcheck-suppress id`)",
     .languages = k_c_and_cpp,
     .scanner = &k_cppcheck,
     .keywords = k_cppcheck_words,
     .whole_tool_rules = k_cppcheck_whole,
     .starts_directive = is_cppcheck_directive},
    {.name = "gcc",
     .help = "GCC's warning pragmas, which Clang reads too (`#pragma GCC "
             "diagnostic ignored \"-Wx\"`)",
     .languages = k_c_family,
     .scanner = &k_gcc,
     .text_words = k_diagnostic_words,
     .whole_tool_rules = k_diagnostic_whole},
    {.name = "clang",
     .help = "Clang's warning pragmas (`#pragma clang diagnostic ignored "
             "\"-Wx\"`)",
     .languages = k_c_family,
     .scanner = &k_clang,
     .text_words = k_diagnostic_words,
     .whole_tool_rules = k_diagnostic_whole},
    {.name = "msvc",
     .help = "MSVC's warning pragmas (`#pragma warning(disable: 4996)`)",
     .languages = k_c_and_cpp,
     .scanner = &k_msvc,
     .text_words = k_msvc_words},
    {.name = "golangci-lint",
     .help = "golangci-lint (`//nolint:errcheck // reason`)",
     .languages = {Language::go},
     .scanner = &k_golangci,
     .keywords = k_golangci_words,
     .starts_directive = is_nolint_directive},
    {.name = "staticcheck",
     .help = "staticcheck (`//lint:ignore SA1019 reason`, "
             "`//lint:file-ignore`)",
     .languages = {Language::go},
     .scanner = &k_staticcheck,
     .keywords = k_staticcheck_words,
     .whole_tool_rules = k_staticcheck_whole,
     .starts_directive = is_lint_directive},
    {.name = "gosec",
     .help = "gosec (`// #nosec G101 -- reason`, `//gosec:disable`)",
     .category = Category::security,
     .languages = {Language::go},
     .scanner = &k_gosec,
     .keywords = k_gosec_words,
     .starts_directive = is_nosec_directive},
    {.name = "revive",
     .help = "revive (`//revive:disable:exported`, `-line`, `-next-line`)",
     .languages = {Language::go},
     .scanner = &k_revive,
     .keywords = k_revive_words,
     .starts_directive = is_revive_directive},
    {.name = "sonarqube",
     .help = "SonarQube (`// NOSONAR`, in every language)",
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_sonarqube,
     .keywords = k_sonarqube_words,
     .starts_directive = is_nosonar_directive},
    {.name = "rubocop",
     .help = "RuboCop (`# rubocop:disable Style/Foo`, `rubocop:todo`, \u2026)",
     .languages = {Language::ruby},
     .scanner = &k_rubocop,
     .keywords = k_rubocop_words},
    {.name = "standard",
     .help = "Standard Ruby (`# standard:disable Style/Foo`)",
     .languages = {Language::ruby},
     .scanner = &k_standard,
     .keywords = k_standard_words},
    {.name = "sorbet",
     .help = "Sorbet (its `# typed: ignore` sigil)",
     .category = Category::type,
     .languages = {Language::ruby},
     .scanner = &k_sorbet,
     .text_words = k_sorbet_words},
    {.name = "phpcs",
     .help = "PHP_CodeSniffer (`// phpcs:ignore`, `phpcs:disable`, \u2026)",
     .languages = {Language::php},
     .scanner = &k_phpcs,
     .keywords = k_phpcs_words},
    {.name = "phpstan",
     .help = "PHPStan (`// @phpstan-ignore id`, `@phpstan-ignore-line`, "
             "\u2026)",
     .category = Category::type,
     .languages = {Language::php},
     .scanner = &k_phpstan,
     .keywords = k_phpstan_words},
    {.name = "psalm",
     .help = "Psalm (`/** @psalm-suppress IssueType */`)",
     .category = Category::type,
     .languages = {Language::php},
     .scanner = &k_psalm,
     .keywords = k_psalm_words},
    {.name = "hadolint",
     .help = "hadolint (`# hadolint ignore=DL3008`)",
     .languages = {Language::dockerfile},
     .scanner = &k_hadolint,
     .keywords = k_hadolint_words,
     .starts_directive = is_hadolint_directive},
    {.name = "tflint",
     .help = "TFLint (`# tflint-ignore: rule`)",
     .languages = {Language::hcl},
     .scanner = &k_tflint,
     .keywords = k_tflint_words,
     .whole_tool_rules = k_tflint_whole,
     .starts_directive = is_tflint_directive},
    {.name = "tfsec",
     .help = "tfsec (`#tfsec:ignore:aws-s3-enable-logging`)",
     .category = Category::security,
     .languages = k_trivy_files,
     .scanner = &k_tfsec,
     .text_words = k_tfsec_words,
     .raw_text = true,
     .whole_tool_rules = k_trivy_whole},
    {.name = "trivy",
     .help = "Trivy (`#trivy:ignore:AVD-AWS-0089`)",
     .category = Category::security,
     .languages = k_trivy_files,
     .scanner = &k_trivy,
     .text_words = k_trivy_words,
     .raw_text = true,
     .whole_tool_rules = k_trivy_whole},
    {.name = "checkov",
     .help = "Checkov (`#checkov:skip=CKV_AWS_20:reason`)",
     .category = Category::security,
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_checkov,
     .text_words = k_checkov_words,
     .raw_text = true},
    {.name = "yamllint",
     .help = "yamllint (`# yamllint disable rule:line-length`)",
     .languages = {Language::yaml},
     .scanner = &k_yamllint,
     .keywords = k_yamllint_words,
     .starts_directive = is_yamllint_directive},
    {.name = "ansible-lint",
     .help = "ansible-lint (`# noqa: risky-file-permissions`)",
     .languages = {Language::yaml},
     .scanner = &k_ansible_lint,
     .keywords = k_ansible_lint_words},
    {.name = "markdownlint",
     .help = "markdownlint (`<!-- markdownlint-disable MD013 -->`)",
     .languages = {Language::markdown},
     .scanner = &k_markdownlint,
     .text_words = k_markdownlint_words,
     .raw_text = true},
    {.name = "sqlfluff",
     .help = "SQLFluff (`-- noqa: LT01`)",
     .languages = {Language::sql},
     .scanner = &k_sqlfluff,
     .keywords = k_sqlfluff_words,
     .starts_directive = is_sqlfluff_directive},
    {.name = "semgrep",
     .help = "Semgrep (`// nosemgrep: rule-id`)",
     .category = Category::security,
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_semgrep,
     .text_words = k_semgrep_words,
     .raw_text = true},
    {.name = "gitleaks",
     .help = "gitleaks (`gitleaks:allow`)",
     .category = Category::security,
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_gitleaks,
     .text_words = k_gitleaks_words,
     .raw_text = true},
    {.name = "detect-secrets",
     .help = "detect-secrets (`# pragma: allowlist secret`)",
     .category = Category::security,
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_detect_secrets,
     .text_words = k_detect_secrets_words,
     .raw_text = true},
    {.name = "trufflehog",
     .help = "TruffleHog (`trufflehog:ignore`)",
     .category = Category::security,
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_trufflehog,
     .text_words = k_trufflehog_words,
     .raw_text = true},
    {.name = "wordwarden",
     .help = "wordwarden (its inline `ignore[rule] reason` directive)",
     .languages = model::LanguageSet::all_known(),
     .scanner = &k_wordwarden,
     .keywords = k_wordwarden_words},
};
}  // namespace detail

// The table, each row's id its place in it.
inline constexpr auto k_tools = [] {
  std::array<ToolInfo, std::size(detail::k_rows)> tools{};
  for (std::size_t i = 0; i < tools.size(); ++i) {
    tools[i] = detail::k_rows[i];
    tools[i].id = model::Tool(static_cast<std::uint8_t>(i));
  }
  return tools;
}();

inline constexpr std::size_t k_tool_count = k_tools.size();
static_assert(k_tool_count <= 256, "a model::Tool holds its row in a byte");

constexpr const ToolInfo& info_of(model::Tool tool) {
  return k_tools[tool.row()];
}

// The report name: "eslint", "typescript", ...
constexpr std::string_view name_of(model::Tool tool) {
  return info_of(tool).name;
}

constexpr Category category_of(model::Tool tool) {
  return info_of(tool).category;
}

// Whether a run that names no tool and no category reports `tool`. A
// formatter's skip comments switch no check off, so the tools of the format
// category wait to be asked for.
constexpr bool runs_by_default(const ToolInfo& tool) {
  return tool.by_default && tool.category != Category::format;
}

// The tool of the row named `name`, for a scanner to mark what it finds
// (and tests to name a tool); a name the table lacks does not compile.
consteval model::Tool tool_id(std::string_view name) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.name == name) return tool.id;
  }
  throw "no tool of that name in the tool table";
}

// The tool whose report name is exactly `name`, if any.
std::optional<model::Tool> tool_named(std::string_view name);

// Whether the tool's directives can occur in a file of `language`.
constexpr bool applies(model::Tool tool, model::Language language) {
  return info_of(tool).languages.contains(language);
}

// Whether `tool` scans a part in `part` of a file in `host` (a component's
// <script> or <style>): a tool that reads the host's comments and the
// part's language, or reads such parts of its hosts. A tool that reads no
// comments reads the host's whole text once.
constexpr bool reads_part(const ToolInfo& tool, model::Language host,
                          model::Language part) {
  return !tool.keywords.empty() && tool.languages.contains(host) &&
         (tool.languages.contains(part) || tool.part_languages.contains(part));
}

// Whether `rule`, named in a directive of `tool`, silences the whole tool.
constexpr bool silences_whole_tool(model::Tool tool, std::string_view rule) {
  for (const WholeToolRule& entry : info_of(tool).whole_tool_rules) {
    if (entry.rule == rule) return true;
  }
  return false;
}

// Whether a run reads the tools' configuration files for the rules their
// settings switch off, or reports comments and attributes alone.
enum class ConfigFiles : std::uint8_t { read, skip };

// The tools a run is asked for: every tool `tools` names and every tool of
// a category `categories` names, together (each option adds tools, as a
// repeated one does); when both are empty, every tool that runs by
// default. Order and repeats change nothing. `configs` says whether their
// configuration files are read too.
struct Selection {
  std::vector<model::Tool> tools = {};
  std::vector<Category> categories = {};
  ConfigFiles configs = ConfigFiles::read;

  friend bool operator==(const Selection&, const Selection&) = default;
};

// The tools `selection` asks for, in the order of `table`.
std::vector<const ToolInfo*> select_tools(
    const Selection& selection, std::span<const ToolInfo> table = k_tools);

}  // namespace hushtally::tools
