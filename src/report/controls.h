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

// True when a line that begins with `text` would be taken by GitHub Actions
// for a workflow command: "::" after any spaces or tabs, which the runner
// skips. Scanned text (a path named "::add-mask::x.py") must not start a
// line so, or a report printed in a job log becomes commands.
bool opens_workflow_command(std::string_view text);

// Leads the path that `out` holds from `start` on with "./" when, at the
// start of a line, it would open a workflow command. Called on the text as
// written, after escapes and controls are gone.
void lead_path_at_line_start(std::string& out, std::size_t start);

}  // namespace hushtally::report
