// ESLint's configuration files. The flat config, `eslint.config.js` (and
// .mjs, .cjs, .ts, .mts, .cts), read statically: each configuration object
// of the exported array, its `rules` at "off", 0 or ["off", ...], for its
// `files` less its `ignores`, and an object of `ignores` alone (the global
// ignores: ESLint lints nothing there). The legacy files, `.eslintrc.js`,
// `.cjs`, `.yaml`, `.yml`, `.json`, `.eslintrc` (JSON or YAML) and the
// `eslintConfig` of a `package.json`: `rules`, `overrides` (their `files`
// less their `excludedFiles`) and `ignorePatterns`. What the reader cannot
// know (an imported configuration spread in, a shared configuration named in
// `extends`, a computed value) is a problem saying so, never a guess; the
// configurations ESLint itself ships, which switch nothing off, are no
// problem. Nothing under a `node_modules` directory, which ESLint never
// lints, is read.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

tools::ScanResult read_eslint_flat(const ConfigText& file,
                                   const ToolMask& wanted);
// `.eslintrc.json` and `.eslintrc`: JSON with comments, as ESLint strips
// them before JSON.parse; `.eslintrc` may be YAML instead.
tools::ScanResult read_eslintrc_json(const ConfigText& file,
                                     const ToolMask& wanted);
tools::ScanResult read_eslintrc_yaml(const ConfigText& file,
                                     const ToolMask& wanted);
tools::ScanResult read_eslintrc_js(const ConfigText& file,
                                   const ToolMask& wanted);
// Plain JSON; only its `eslintConfig`, and a file without one costs a search.
tools::ScanResult read_package_json(const ConfigText& file,
                                    const ToolMask& wanted);

// Whether `native_path` lies under a `node_modules` directory.
bool in_node_modules(std::string_view native_path);

}  // namespace hushtally::configs
