// A YAML document read with yaml-cpp into the value tree of jsonc.h, each
// key and value at its line and column (code points), so a YAML
// configuration file is read as its JSON form is. A plain scalar is typed as
// YAML 1.2's core schema types it (what js-yaml, ESLint's reader, does): null,
// booleans, integers and floats; a quoted one is a string. Comments are not
// kept: the YAML lexer finds them.
#pragma once

#include <string_view>

#include "util/jsonc.h"
#include "util/result.h"

namespace hushtally::util {

// The first document of `text` (valid UTF-8); an empty one is null. Fails
// with yaml-cpp's message and place where the text is not YAML.
Result<jsonc::Value, jsonc::Error> parse_yaml(std::string_view text);

}  // namespace hushtally::util
