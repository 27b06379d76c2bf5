// The table of languages, in model::Language order: for each its name, how
// a file is known to be written in it (extensions, file names, the
// interpreter a shebang line names, an editor's mode line), its lexer and
// the facts the scan needs of it. Detection, the lexer, the reports and the
// help all read it, so a language is declared in this one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "comments/c_family.h"
#include "comments/components.h"
#include "comments/csharp.h"
#include "comments/css.h"
#include "comments/dockerfile.h"
#include "comments/go.h"
#include "comments/hcl.h"
#include "comments/javascript.h"
#include "comments/jvm.h"
#include "comments/lexer.h"
#include "comments/markdown.h"
#include "comments/php.h"
#include "comments/python.h"
#include "comments/ruby.h"
#include "comments/rust.h"
#include "comments/shell.h"
#include "comments/sql.h"
#include "comments/swift.h"
#include "comments/yaml.h"
#include "model/language.h"

namespace hushtally::comments {

// A family lexer's entry point: appends the comments (and attributes and
// puncts) of `text`, which is valid UTF-8, to the empty `out`; with a
// filter, only the comments it keeps.
using LexFunction = void (*)(std::string_view text, Extraction& out,
                             const CommentFilter* filter);

// An interpreter a shebang line names, directly or through env.
struct Interpreter {
  std::string_view name;
  // Also with a version of dot-separated numbers after it: python3.11.
  bool versioned = false;
};

// A comment among a file's first lines that declares its language:
// `# shellcheck shell=bash` is the marker `#`, the directive `shellcheck`
// and, among the key=value pairs after it, the key `shell` with a value
// `values` lists.
struct Declaration {
  std::string_view marker;
  std::string_view directive;
  std::string_view key;
  std::span<const std::string_view> values;
};

// How a file that is not UTF-8 may say what it is.
enum class DeclaredEncoding : std::uint8_t {
  none,    // it may not: such a file is not scanned
  pep263,  // `# -*- coding: NAME -*-` on its first or second line
};

struct LanguageInfo {
  model::Language id;
  std::string_view name;   // in the help and wherever a report names it
  std::string_view fence;  // a markdown code block's info string
  // After the last dot of the file name, compared after ASCII
  // lower-casing; written here in lower case, without the dot.
  std::span<const std::string_view> extensions = {};
  // Whole file names, compared exactly (`Dockerfile`); they win over an
  // extension.
  std::span<const std::string_view> file_names = {};
  // File names with one `*` standing for any text (`Dockerfile.*`), for a
  // name whose extension no language claims.
  std::span<const std::string_view> name_patterns = {};
  // For a file without an extension that none of the above names, what its
  // first lines may say: the interpreter its shebang names; else the mode
  // its Emacs mode line (`-*- mode: NAME -*-`, compared without case) or
  // the file type its Vim modeline (`vim: ft=NAME`) names; else a
  // declaration among its leading comments.
  std::span<const Interpreter> interpreters = {};
  std::span<const std::string_view> emacs_modes = {};
  std::span<const std::string_view> vim_filetypes = {};
  std::span<const Declaration> declarations = {};
  LexFunction lex = nullptr;
  DeclaredEncoding encoding = DeclaredEncoding::none;
};

namespace detail {
inline constexpr std::string_view k_python_extensions[] = {"py", "pyi", "pyw"};
inline constexpr Interpreter k_python_interpreters[] = {{"python", true}};
inline constexpr std::string_view k_rust_extensions[] = {"rs"};
inline constexpr std::string_view k_javascript_extensions[] = {"js", "jsx",
                                                               "mjs", "cjs"};
// Node (also under Debian's old name), ts-node and tsx run a file without
// an extension as plain JavaScript: each rejects a type annotation there.
inline constexpr Interpreter k_javascript_interpreters[] = {
    {"node"}, {"nodejs"}, {"ts-node"}, {"tsx"}};
inline constexpr std::string_view k_typescript_extensions[] = {"ts", "tsx",
                                                               "mts", "cts"};
// Deno and Bun run a file without an extension as TypeScript.
inline constexpr Interpreter k_typescript_interpreters[] = {{"deno"}, {"bun"}};
inline constexpr std::string_view k_shell_extensions[] = {"sh", "bash", "zsh",
                                                          "ksh"};
inline constexpr Interpreter k_shell_interpreters[] = {
    {"sh"}, {"bash"}, {"dash"}, {"zsh"}, {"ksh"}};
// sh-mode, under its alias too, and Emacs 29's bash-ts-mode.
inline constexpr std::string_view k_shell_emacs_modes[] = {"sh", "shell-script",
                                                           "bash-ts"};
inline constexpr std::string_view k_shell_vim_filetypes[] = {
    "sh", "bash", "dash", "zsh", "ksh"};
// The shells ShellCheck 0.9 takes in its `shell=` directive.
inline constexpr std::string_view k_shellcheck_shells[] = {
    "sh", "bash", "dash", "ksh", "ksh88", "ksh93", "ash", "bats"};
inline constexpr Declaration k_shell_declarations[] = {
    {"#", "shellcheck", "shell", k_shellcheck_shells}};
inline constexpr std::string_view k_yaml_extensions[] = {"yml", "yaml"};
inline constexpr std::string_view k_toml_extensions[] = {"toml"};
inline constexpr std::string_view k_java_extensions[] = {"java"};
inline constexpr std::string_view k_kotlin_extensions[] = {"kt", "kts"};
inline constexpr std::string_view k_scala_extensions[] = {"scala"};
inline constexpr std::string_view k_c_extensions[] = {"c"};
inline constexpr std::string_view k_c_modes[] = {"c"};
// A `.h` header is C++: one lexer reads both, every tool of C reads C++,
// and C++ is the more common; a C header is lexed and scanned the same.
inline constexpr std::string_view k_cpp_extensions[] = {
    "h",   "cc",  "cpp", "cxx", "c++", "hh",  "hpp",
    "hxx", "h++", "ipp", "inl", "tpp", "ixx", "cppm"};
// libstdc++'s headers have no extension: `// <vector> -*- C++ -*-`.
inline constexpr std::string_view k_cpp_modes[] = {"c++"};
inline constexpr std::string_view k_cpp_vim_filetypes[] = {"cpp"};
inline constexpr std::string_view k_objc_extensions[] = {"m", "mm"};
inline constexpr std::string_view k_objc_modes[] = {"objc"};
inline constexpr std::string_view k_objc_vim_filetypes[] = {"objc", "objcpp"};
inline constexpr std::string_view k_go_extensions[] = {"go"};
inline constexpr std::string_view k_css_extensions[] = {"css"};
inline constexpr std::string_view k_scss_extensions[] = {"scss"};
inline constexpr std::string_view k_less_extensions[] = {"less"};
inline constexpr std::string_view k_sass_extensions[] = {"sass"};
inline constexpr std::string_view k_vue_extensions[] = {"vue"};
inline constexpr std::string_view k_svelte_extensions[] = {"svelte"};
inline constexpr std::string_view k_astro_extensions[] = {"astro"};
// Ruby's own files and the DSL files RuboCop reads as Ruby.
inline constexpr std::string_view k_ruby_extensions[] = {
    "rb", "rbi", "rake", "gemspec", "ru", "jbuilder", "podspec", "thor"};
inline constexpr std::string_view k_ruby_file_names[] = {
    "Rakefile", "Gemfile",  "Guardfile",  "Podfile",  "Vagrantfile",
    "Capfile",  "Brewfile", "Dangerfile", "Fastfile", "Berksfile"};
inline constexpr Interpreter k_ruby_interpreters[] = {{"ruby", true},
                                                      {"jruby"}};
inline constexpr std::string_view k_ruby_modes[] = {"ruby", "enh-ruby",
                                                    "ruby-ts"};
inline constexpr std::string_view k_ruby_vim_filetypes[] = {"ruby"};
inline constexpr std::string_view k_php_extensions[] = {
    "php", "phtml", "php3", "php4", "php5", "php7", "php8", "phps", "inc"};
inline constexpr Interpreter k_php_interpreters[] = {{"php", true}};
inline constexpr std::string_view k_php_modes[] = {"php", "php-ts"};
inline constexpr std::string_view k_php_vim_filetypes[] = {"php"};
inline constexpr std::string_view k_dockerfile_extensions[] = {"dockerfile",
                                                               "containerfile"};
// Docker and Podman read `Dockerfile` (also in lower case) and
// `Containerfile` by default, and teams name their variants after them.
inline constexpr std::string_view k_dockerfile_names[] = {
    "Dockerfile", "dockerfile", "Containerfile"};
inline constexpr std::string_view k_dockerfile_patterns[] = {"Dockerfile.*",
                                                             "Containerfile.*"};
inline constexpr std::string_view k_hcl_extensions[] = {"tf", "tfvars", "hcl"};
inline constexpr std::string_view k_markdown_extensions[] = {"md", "markdown"};
inline constexpr std::string_view k_sql_extensions[] = {"sql"};
inline constexpr std::string_view k_notebook_extensions[] = {"ipynb"};
inline constexpr std::string_view k_csharp_extensions[] = {"cs"};
inline constexpr std::string_view k_swift_extensions[] = {"swift"};
inline constexpr Interpreter k_swift_interpreters[] = {{"swift"}};
}  // namespace detail

inline constexpr LanguageInfo k_languages[] = {
    {.id = model::Language::python,
     .name = "python",
     .fence = "python",
     .extensions = detail::k_python_extensions,
     .interpreters = detail::k_python_interpreters,
     .lex = lex_python,
     .encoding = DeclaredEncoding::pep263},
    {.id = model::Language::rust,
     .name = "rust",
     .fence = "rust",
     .extensions = detail::k_rust_extensions,
     .lex = lex_rust},
    {.id = model::Language::javascript,
     .name = "javascript",
     .fence = "javascript",
     .extensions = detail::k_javascript_extensions,
     .interpreters = detail::k_javascript_interpreters,
     .lex = lex_javascript},
    {.id = model::Language::typescript,
     .name = "typescript",
     .fence = "typescript",
     .extensions = detail::k_typescript_extensions,
     .interpreters = detail::k_typescript_interpreters,
     .lex = lex_javascript},
    {.id = model::Language::shell,
     .name = "shell",
     .fence = "bash",
     .extensions = detail::k_shell_extensions,
     .interpreters = detail::k_shell_interpreters,
     .emacs_modes = detail::k_shell_emacs_modes,
     .vim_filetypes = detail::k_shell_vim_filetypes,
     .declarations = detail::k_shell_declarations,
     .lex = lex_shell},
    {.id = model::Language::yaml,
     .name = "yaml",
     .fence = "yaml",
     .extensions = detail::k_yaml_extensions,
     .lex = lex_yaml},
    {.id = model::Language::toml,
     .name = "toml",
     .fence = "toml",
     .extensions = detail::k_toml_extensions,
     .lex = lex_toml},
    {.id = model::Language::java,
     .name = "java",
     .fence = "java",
     .extensions = detail::k_java_extensions,
     .lex = lex_java},
    {.id = model::Language::kotlin,
     .name = "kotlin",
     .fence = "kotlin",
     .extensions = detail::k_kotlin_extensions,
     .lex = lex_kotlin},
    {.id = model::Language::scala,
     .name = "scala",
     .fence = "scala",
     .extensions = detail::k_scala_extensions,
     .lex = lex_scala},
    {.id = model::Language::c,
     .name = "c",
     .fence = "c",
     .extensions = detail::k_c_extensions,
     .emacs_modes = detail::k_c_modes,
     .vim_filetypes = detail::k_c_modes,
     .lex = lex_c_family},
    {.id = model::Language::cpp,
     .name = "cpp",
     .fence = "cpp",
     .extensions = detail::k_cpp_extensions,
     .emacs_modes = detail::k_cpp_modes,
     .vim_filetypes = detail::k_cpp_vim_filetypes,
     .lex = lex_c_family},
    {.id = model::Language::objc,
     .name = "objective-c",
     .fence = "objc",
     .extensions = detail::k_objc_extensions,
     .emacs_modes = detail::k_objc_modes,
     .vim_filetypes = detail::k_objc_vim_filetypes,
     .lex = lex_c_family},
    {.id = model::Language::go,
     .name = "go",
     .fence = "go",
     .extensions = detail::k_go_extensions,
     .lex = lex_go},
    {.id = model::Language::css,
     .name = "css",
     .fence = "css",
     .extensions = detail::k_css_extensions,
     .lex = lex_css},
    {.id = model::Language::scss,
     .name = "scss",
     .fence = "scss",
     .extensions = detail::k_scss_extensions,
     .lex = lex_scss},
    {.id = model::Language::less,
     .name = "less",
     .fence = "less",
     .extensions = detail::k_less_extensions,
     .lex = lex_less},
    {.id = model::Language::sass,
     .name = "sass",
     .fence = "sass",
     .extensions = detail::k_sass_extensions,
     .lex = lex_sass},
    // A component's lexer records its markup's comments and the parts in
    // other languages, which the scan lexes apart (Extraction::parts).
    {.id = model::Language::vue,
     .name = "vue",
     .fence = "vue",
     .extensions = detail::k_vue_extensions,
     .lex = lex_vue},
    {.id = model::Language::svelte,
     .name = "svelte",
     .fence = "svelte",
     .extensions = detail::k_svelte_extensions,
     .lex = lex_svelte},
    {.id = model::Language::astro,
     .name = "astro",
     .fence = "astro",
     .extensions = detail::k_astro_extensions,
     .lex = lex_astro},
    {.id = model::Language::ruby,
     .name = "ruby",
     .fence = "ruby",
     .extensions = detail::k_ruby_extensions,
     .file_names = detail::k_ruby_file_names,
     .interpreters = detail::k_ruby_interpreters,
     .emacs_modes = detail::k_ruby_modes,
     .vim_filetypes = detail::k_ruby_vim_filetypes,
     .lex = lex_ruby},
    {.id = model::Language::php,
     .name = "php",
     .fence = "php",
     .extensions = detail::k_php_extensions,
     .interpreters = detail::k_php_interpreters,
     .emacs_modes = detail::k_php_modes,
     .vim_filetypes = detail::k_php_vim_filetypes,
     .lex = lex_php},
    {.id = model::Language::dockerfile,
     .name = "dockerfile",
     .fence = "dockerfile",
     .extensions = detail::k_dockerfile_extensions,
     .file_names = detail::k_dockerfile_names,
     .name_patterns = detail::k_dockerfile_patterns,
     .lex = lex_dockerfile},
    {.id = model::Language::hcl,
     .name = "hcl",
     .fence = "hcl",
     .extensions = detail::k_hcl_extensions,
     .lex = lex_hcl},
    {.id = model::Language::markdown,
     .name = "markdown",
     .fence = "markdown",
     .extensions = detail::k_markdown_extensions,
     .lex = lex_markdown},
    {.id = model::Language::sql,
     .name = "sql",
     .fence = "sql",
     .extensions = detail::k_sql_extensions,
     .lex = lex_sql},
    // A Jupyter notebook is scanned as the Python of its code cells, which
    // the scan takes out of its JSON (scan/notebook.h); its excerpts show
    // the file itself.
    {.id = model::Language::notebook,
     .name = "notebook",
     .fence = "json",
     .extensions = detail::k_notebook_extensions,
     .lex = lex_python},
    {.id = model::Language::csharp,
     .name = "csharp",
     .fence = "csharp",
     .extensions = detail::k_csharp_extensions,
     .lex = lex_csharp},
    {.id = model::Language::swift,
     .name = "swift",
     .fence = "swift",
     .extensions = detail::k_swift_extensions,
     .interpreters = detail::k_swift_interpreters,
     .lex = lex_swift},
};

static_assert(std::size(k_languages) == model::k_language_count);
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(k_languages); ++i) {
        const LanguageInfo& row = k_languages[i];
        if (static_cast<std::size_t>(row.id) != i) return false;
        if (row.name.empty() || row.lex == nullptr) return false;
        for (const std::string_view extension : row.extensions) {
          if (extension.empty()) return false;
          for (const char c : extension) {
            if (c == '.' || (c >= 'A' && c <= 'Z')) return false;
          }
        }
      }
      return true;
    }(),
    "rows in Language order, each named and lexed, extensions lower-case");

// The row of `language`, which must not be Language::other.
constexpr const LanguageInfo& info_of(model::Language language) {
  return k_languages[static_cast<std::size_t>(language)];
}

}  // namespace hushtally::comments
