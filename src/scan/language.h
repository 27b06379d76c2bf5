// A file's language, from its name alone.
#pragma once

#include <string_view>

#include "model/language.h"

namespace hushtally::scan {

// The language of the file name's last extension, compared after ASCII
// lower-casing; other for anything unknown, a dot file without a further
// extension, or a name ending in a dot.
model::Language language_of(std::string_view path);

}  // namespace hushtally::scan
