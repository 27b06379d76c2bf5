// What a JavaScript or TypeScript configuration module exports, read
// statically, without running it: `export default X`, `module.exports = X`
// or `export = X`, where X is built of object and array literals, strings,
// numbers, booleans, the top-level constants of the module, spreads and
// members of what is known, and the config wrappers that only gather their
// arguments (`defineConfig(...)`, `tseslint.config(...)`, `globalIgnores`).
// Everything else (an import, a call, an operator, a function, a template
// with substitutions) is a value of kind `unread` saying what it is, never
// a guess. The comments come from the JavaScript lexer, which also tells a
// regex literal's '/' from a comment's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "util/jsonc.h"

namespace hushtally::configs {

struct JsModule {
  // The export; `unread` when there is none or it is not built as above.
  util::jsonc::Value exported;
  // A top-level constant the export uses that later code changes
  // (`config.push(...)`, `config.rules = ...`): what it holds there could
  // not be read.
  std::vector<util::jsonc::Error> changed;
};

// `text` is valid UTF-8; `lexed` its comments as lex_javascript found them
// (every comment, no filter).
JsModule read_js_module(std::string_view text,
                        const comments::Extraction& lexed);

}  // namespace hushtally::configs
