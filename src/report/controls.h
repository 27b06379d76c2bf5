// Control characters in scanned text, for the formats that cannot carry
// them: C0 controls, DEL and the C1 controls U+0080 to U+009F (which some
// terminals obey like escapes). An ESC left in a report would also make the
// output writer drop what follows it as an escape sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hushtally::report {

inline constexpr std::string_view k_replacement_character = "\xEF\xBF\xBD";

// The bytes of the control character at text[i]: 1 for a C0 control or
// DEL, 2 for a C1 control, 0 for anything else.
std::size_t control_at(std::string_view text, std::size_t i);

// Appends `text` with every control character replaced by U+FFFD, except
// the ASCII ones listed in `keep`.
void append_controls_replaced(std::string& out, std::string_view text,
                              std::string_view keep = {});

}  // namespace hushtally::report
