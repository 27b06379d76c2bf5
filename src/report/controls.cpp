#include "report/controls.h"

namespace hushtally::report {

std::size_t control_at(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  // The bounds test keeps a trailing 0xC2 from reading past the end. C2 85 gives 2, C2 A9 gives 0.
  const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                  static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[i + 1]) <= 0x9F;
  return c1 ? 2 : 0;
}

void append_controls_replaced(std::string& out, std::string_view text,
                              std::string_view keep) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t control = control_at(text, i);
    if (control == 0 || (control == 1 && keep.find(text[i]) != keep.npos)) {
      out += text[i];
    } else {
      out += k_replacement_character;
      // A two-byte control thus yields one replacement.
      i += control - 1;
    }
  }
}

bool opens_workflow_command(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start != std::string_view::npos &&
         text.substr(start).substr(0, 2) == "::";
}

void lead_path_at_line_start(std::string& out, std::size_t start) {
  if (opens_workflow_command(std::string_view(out).substr(start))) {
    out.insert(start, "./");
  }
}

}  // namespace hushtally::report
