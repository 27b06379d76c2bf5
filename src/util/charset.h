// Text in a legacy character encoding turned into UTF-8, through ICU's
// converters.
#pragma once

#include <string>
#include <string_view>

namespace hushtally::util {

// Replaces `out` with `bytes` decoded from the encoding ICU names
// `converter` and encoded as UTF-8. False, and `out` unspecified, when ICU
// has no such converter or `bytes` holds a sequence that is illegal,
// unmapped or cut short in it: nothing is ever substituted.
bool decode_to_utf8(std::string_view bytes, std::string_view converter,
                    std::string& out);

}  // namespace hushtally::util
