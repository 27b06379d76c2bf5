// The table of configuration files: for each file a tool reads settings
// from, its name, where it must stand, the tools whose settings it holds
// (and the files beside it that win over it for a tool), and its reader.
// The walk finds these files by name (a hidden one too), the scan reads
// each with its reader beside any source scan of the same file, and
// nothing else names a configuration file.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "configs/biome.h"
#include "configs/eslint.h"
#include "configs/python.h"
#include "configs/reader.h"
#include "configs/rust.h"
#include "configs/shellcheck.h"
#include "configs/typescript.h"
#include "tools/registry.h"
#include "util/walker.h"

namespace hushtally::configs {

// A tool whose settings a configuration file may hold.
struct ConfigTool {
  model::Tool tool;
  // Files in the same directory that win over this one for the tool, as
  // the tool's documentation orders them: when one exists, the tool does not
  // read this file. Only files that win by being there (a pyproject.toml
  // wins over a setup.cfg for mypy only when it has a [tool.mypy] table, so
  // it is not listed).
  std::span<const std::string_view> yields_to = {};
};

struct ConfigFileKind {
  // The file name, compared exactly, or with one `*` standing for any text
  // (`tsconfig*.json`). A hidden name has no `*`: the walk keeps it by name.
  std::string_view name;
  // The name of the directory it must stand in (`.cargo`); empty for any.
  std::string_view directory = {};
  std::span<const ConfigTool> tools = {};
  ConfigReader read = nullptr;
};

namespace detail {
using tools::tool_id;

inline constexpr std::string_view k_ruff_winners_of_pyproject[] = {".ruff.toml",
                                                                   "ruff.toml"};
inline constexpr std::string_view k_ruff_winners_of_ruff_toml[] = {
    ".ruff.toml"};
inline constexpr std::string_view k_ty_winners_of_pyproject[] = {"ty.toml"};
inline constexpr std::string_view k_pyright_winners_of_pyproject[] = {
    "pyrightconfig.json"};
inline constexpr std::string_view k_mypy_winners_of_dot_ini[] = {"mypy.ini"};
inline constexpr std::string_view k_mypy_winners_of_shared[] = {"mypy.ini",
                                                                ".mypy.ini"};
// Cargo reads `config` when both it and `config.toml` are there.
inline constexpr std::string_view k_cargo_winners_of_config_toml[] = {"config"};
inline constexpr std::string_view k_shellcheck_winners[] = {".shellcheckrc"};

inline constexpr ConfigTool k_pyproject_tools[] = {
    {tool_id("ruff"), k_ruff_winners_of_pyproject},
    {tool_id("mypy"), k_mypy_winners_of_shared},
    {tool_id("pyright"), k_pyright_winners_of_pyproject},
    {tool_id("ty"), k_ty_winners_of_pyproject},
};
inline constexpr ConfigTool k_ruff_toml_tools[] = {
    {tool_id("ruff"), k_ruff_winners_of_ruff_toml}};
inline constexpr ConfigTool k_dot_ruff_toml_tools[] = {{tool_id("ruff")}};
inline constexpr ConfigTool k_ty_toml_tools[] = {{tool_id("ty")}};
inline constexpr ConfigTool k_pyrightconfig_tools[] = {{tool_id("pyright")}};
inline constexpr ConfigTool k_mypy_ini_tools[] = {{tool_id("mypy")}};
inline constexpr ConfigTool k_dot_mypy_ini_tools[] = {
    {tool_id("mypy"), k_mypy_winners_of_dot_ini}};
inline constexpr ConfigTool k_setup_cfg_tools[] = {
    {tool_id("mypy"), k_mypy_winners_of_shared}};
inline constexpr ConfigTool k_rust_tools[] = {{tool_id("rust")}};
inline constexpr ConfigTool k_cargo_config_toml_tools[] = {
    {tool_id("rust"), k_cargo_winners_of_config_toml}};
inline constexpr ConfigTool k_shellcheck_tools[] = {{tool_id("shellcheck")}};
inline constexpr ConfigTool k_shellcheckrc_tools[] = {
    {tool_id("shellcheck"), k_shellcheck_winners}};

// ESLint takes the first flat config of this order, and of the legacy files
// the first of theirs.
inline constexpr std::string_view k_eslint_flat_order[] = {
    "eslint.config.js", "eslint.config.mjs", "eslint.config.cjs",
    "eslint.config.ts", "eslint.config.mts", "eslint.config.cts"};
inline constexpr std::string_view k_eslintrc_order[] = {
    ".eslintrc.js",   ".eslintrc.cjs", ".eslintrc.yaml", ".eslintrc.yml",
    ".eslintrc.json", ".eslintrc",     "package.json"};
template <std::size_t N>
constexpr std::span<const std::string_view> before(
    const std::string_view (&order)[N], std::size_t n) {
  return std::span<const std::string_view>(order, n);
}
inline constexpr ConfigTool k_eslint_flat_tools[] = {
    {tool_id("eslint"), before(k_eslint_flat_order, 0)},
    {tool_id("eslint"), before(k_eslint_flat_order, 1)},
    {tool_id("eslint"), before(k_eslint_flat_order, 2)},
    {tool_id("eslint"), before(k_eslint_flat_order, 3)},
    {tool_id("eslint"), before(k_eslint_flat_order, 4)},
    {tool_id("eslint"), before(k_eslint_flat_order, 5)},
};
inline constexpr ConfigTool k_eslintrc_tools[] = {
    {tool_id("eslint"), before(k_eslintrc_order, 0)},
    {tool_id("eslint"), before(k_eslintrc_order, 1)},
    {tool_id("eslint"), before(k_eslintrc_order, 2)},
    {tool_id("eslint"), before(k_eslintrc_order, 3)},
    {tool_id("eslint"), before(k_eslintrc_order, 4)},
    {tool_id("eslint"), before(k_eslintrc_order, 5)},
    {tool_id("eslint"), before(k_eslintrc_order, 6)},
};
inline constexpr std::string_view k_biome_winners_of_jsonc[] = {"biome.json"};
inline constexpr ConfigTool k_biome_json_tools[] = {{tool_id("biome")}};
inline constexpr ConfigTool k_biome_jsonc_tools[] = {
    {tool_id("biome"), k_biome_winners_of_jsonc}};
inline constexpr ConfigTool k_typescript_tools[] = {{tool_id("typescript")}};
}  // namespace detail

// Rows are tried in order; the first whose name and directory match is
// the file's.
inline constexpr ConfigFileKind k_config_files[] = {
    {.name = "pyproject.toml",
     .tools = detail::k_pyproject_tools,
     .read = read_pyproject},
    {.name = "ruff.toml",
     .tools = detail::k_ruff_toml_tools,
     .read = read_ruff_toml},
    {.name = ".ruff.toml",
     .tools = detail::k_dot_ruff_toml_tools,
     .read = read_ruff_toml},
    {.name = "ty.toml", .tools = detail::k_ty_toml_tools, .read = read_ty_toml},
    {.name = "pyrightconfig.json",
     .tools = detail::k_pyrightconfig_tools,
     .read = read_pyrightconfig},
    {.name = "mypy.ini",
     .tools = detail::k_mypy_ini_tools,
     .read = read_mypy_ini},
    {.name = ".mypy.ini",
     .tools = detail::k_dot_mypy_ini_tools,
     .read = read_mypy_ini},
    {.name = "setup.cfg",
     .tools = detail::k_setup_cfg_tools,
     .read = read_mypy_ini},
    {.name = "Cargo.toml",
     .tools = detail::k_rust_tools,
     .read = read_cargo_manifest},
    {.name = "config.toml",
     .directory = ".cargo",
     .tools = detail::k_cargo_config_toml_tools,
     .read = read_cargo_config},
    {.name = "config",
     .directory = ".cargo",
     .tools = detail::k_rust_tools,
     .read = read_cargo_config},
    {.name = "clippy.toml",
     .tools = detail::k_rust_tools,
     .read = read_clippy_toml},
    {.name = ".clippy.toml",
     .tools = detail::k_rust_tools,
     .read = read_clippy_toml},
    {.name = ".shellcheckrc",
     .tools = detail::k_shellcheck_tools,
     .read = read_shellcheckrc},
    // Beside a script, and as $XDG_CONFIG_HOME/shellcheckrc where the tree
    // holds a home directory's .config.
    {.name = "shellcheckrc",
     .tools = detail::k_shellcheckrc_tools,
     .read = read_shellcheckrc},
    {.name = "shellcheckrc",
     .directory = ".config",
     .tools = detail::k_shellcheckrc_tools,
     .read = read_shellcheckrc},
    {.name = "eslint.config.js",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(0, 1),
     .read = read_eslint_flat},
    {.name = "eslint.config.mjs",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(1, 1),
     .read = read_eslint_flat},
    {.name = "eslint.config.cjs",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(2, 1),
     .read = read_eslint_flat},
    {.name = "eslint.config.ts",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(3, 1),
     .read = read_eslint_flat},
    {.name = "eslint.config.mts",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(4, 1),
     .read = read_eslint_flat},
    {.name = "eslint.config.cts",
     .tools = std::span(detail::k_eslint_flat_tools).subspan(5, 1),
     .read = read_eslint_flat},
    {.name = ".eslintrc.js",
     .tools = std::span(detail::k_eslintrc_tools).subspan(0, 1),
     .read = read_eslintrc_js},
    {.name = ".eslintrc.cjs",
     .tools = std::span(detail::k_eslintrc_tools).subspan(1, 1),
     .read = read_eslintrc_js},
    {.name = ".eslintrc.yaml",
     .tools = std::span(detail::k_eslintrc_tools).subspan(2, 1),
     .read = read_eslintrc_yaml},
    {.name = ".eslintrc.yml",
     .tools = std::span(detail::k_eslintrc_tools).subspan(3, 1),
     .read = read_eslintrc_yaml},
    {.name = ".eslintrc.json",
     .tools = std::span(detail::k_eslintrc_tools).subspan(4, 1),
     .read = read_eslintrc_json},
    {.name = ".eslintrc",
     .tools = std::span(detail::k_eslintrc_tools).subspan(5, 1),
     .read = read_eslintrc_json},
    {.name = "package.json",
     .tools = std::span(detail::k_eslintrc_tools).subspan(6, 1),
     .read = read_package_json},
    {.name = "biome.json",
     .tools = detail::k_biome_json_tools,
     .read = read_biome_json},
    {.name = "biome.jsonc",
     .tools = detail::k_biome_jsonc_tools,
     .read = read_biome_jsonc},
    {.name = "tsconfig*.json",
     .tools = detail::k_typescript_tools,
     .read = read_tsconfig},
};

static_assert(
    [] {
      for (const ConfigFileKind& row : k_config_files) {
        if (row.name.empty() || row.read == nullptr || row.tools.empty()) {
          return false;
        }
        if (row.name.starts_with('.') &&
            row.name.find('*') != std::string_view::npos) {
          return false;
        }
        if (!row.directory.empty() &&
            row.directory.find_first_of("/*") != std::string_view::npos) {
          return false;
        }
      }
      return true;
    }(),
    "every row named, read and with tools; hidden names without a `*`");

// The row of the file at `native_path` (its name and the name of the
// directory it stands in), if any.
const ConfigFileKind* config_kind_of(std::string_view native_path);

// The hidden entries the walk keeps for the table: the hidden names, and
// the hidden directories a row's file stands in with that file.
std::span<const util::KeptHidden> kept_hidden();

// The tools of `kind` that `wanted` holds and that read the file at
// `native_path`: those with a winning file beside it are left out.
ToolMask tools_reading(const ConfigFileKind& kind, std::string_view native_path,
                       const ToolMask& wanted);

// The same where the file's directory is not on disk (a commit's tree):
// `beside(name)` says whether it holds an entry of that name.
ToolMask tools_reading(const ConfigFileKind& kind, const ToolMask& wanted,
                       const std::function<bool(std::string_view)>& beside);

// Whether some tool of the table leaves a file for one of this name beside
// it: a name whose coming or going changes what the files beside it say.
bool is_winning_name(std::string_view name);

// The mask of the tools a run asks for.
ToolMask mask_of(const std::vector<const tools::ToolInfo*>& tools);

}  // namespace hushtally::configs
