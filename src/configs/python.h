// The Python tools' configuration: Ruff (`ruff.toml`, `.ruff.toml`,
// `[tool.ruff]`), mypy (`mypy.ini`, `.mypy.ini`, `[tool.mypy]`, `setup.cfg`),
// Pyright (`pyrightconfig.json`, `[tool.pyright]`) and ty (`ty.toml`,
// `[tool.ty]`).
//
// Ruff: each code of `ignore` and `extend-ignore`, at the top or under
// `lint`, and of each pattern's list in `per-file-ignores` and
// `extend-per-file-ignores` (the pattern in `files`); `ALL` is every rule.
// mypy: `ignore_errors` (every error), `disable_error_code` (each code),
// `ignore_missing_imports` (import-not-found and import-untyped) and
// `follow_imports` skip or silent (every error of the modules it reaches),
// globally or for the module patterns of an override or a [mypy-PATTERN]
// section. Pyright: each `reportX` set to false or "none" (in an
// execution environment, for its root),
// `typeCheckingMode = "off"` and the `ignore` paths. ty: each rule set to
// "ignore" under `rules`, and under an override's `rules` for its
// `include` (and `!`-marked `exclude`) patterns.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

tools::ScanResult read_pyproject(const ConfigText& file,
                                 const ToolMask& wanted);
// ruff.toml and .ruff.toml: Ruff's settings at the top of the file.
tools::ScanResult read_ruff_toml(const ConfigText& file,
                                 const ToolMask& wanted);
// ty.toml: ty's settings at the top of the file.
tools::ScanResult read_ty_toml(const ConfigText& file, const ToolMask& wanted);
// mypy.ini, .mypy.ini and setup.cfg: [mypy] and [mypy-PATTERN] sections
// (the others are not mypy's, but the whole file must be INI).
tools::ScanResult read_mypy_ini(const ConfigText& file, const ToolMask& wanted);
// pyrightconfig.json: the same Pyright settings as [tool.pyright], in JSON
// with comments.
tools::ScanResult read_pyrightconfig(const ConfigText& file,
                                     const ToolMask& wanted);

// What a Pyright configuration inherits through `extends "{base}"`: the
// settings of its chain of bases that the file itself (its top-level
// `keys`) and nearer bases leave alone, as records whose rules, files and
// raw text (`extends "{base}": key = value`) are set, for the caller to
// place at its `extends`; and the problems (a base missing, outside the
// tree, unreadable, a cycle). A base Pyright reads where it is (a
// pyrightconfig.json or pyproject.toml) reports itself and is not read
// here. Nothing is read for a file that stands alone.
struct PyrightInherited {
  std::vector<model::Suppression> records;
  std::vector<std::string> problems;
};
PyrightInherited pyright_bases(const ConfigText& file, const std::string& base,
                               std::vector<std::string> keys);

}  // namespace hushtally::configs
