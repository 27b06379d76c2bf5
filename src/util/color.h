// Terminal styling: SGR sequences for styled text, and a writer that either
// passes escape sequences through or removes every one of them, so text
// from untrusted sources cannot drive the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "util/writer.h"

namespace hushtally::util {

// The basic terminal colors; the SGR foreground parameter is 30 + value.
enum class BasicColor : std::uint8_t {
  black,
  red,
  green,
  yellow,
  blue,
  magenta,
  cyan,
  white,
};

struct Style {
  std::optional<BasicColor> foreground;
  bool bold = false;
  bool dim = false;
};

constexpr std::string_view k_style_reset = "\x1b[0m";

// The sequences that switch `style` on: ESC[1m for bold, then ESC[2m for
// dim, then ESC[3Nm for the foreground.
void append_style_start(std::string& out, const Style& style);

// Appends the style's start, `text` and the reset.
void append_styled(std::string& out, const Style& style, std::string_view text);

// Removes escape sequences from a byte stream fed in pieces: CSI (ESC [ ...
// final byte), OSC and the other string sequences (ESC ] P X ^ _ ... up to
// BEL or ESC \), and every other ESC sequence (ESC, intermediates, final).
// A sequence may be split across pieces. A lone ESC before a byte that
// cannot continue a sequence is dropped and the byte kept.
class EscapeStripper {
 public:
  // Appends the bytes of `piece` that lie outside escape sequences.
  void feed(std::string_view piece, std::string& out);
  // True when no sequence is open.
  bool at_ground() const { return state_ == State::ground; }

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    escape_intermediate,
    csi,
    string,
    string_escape,
  };
  // Consumes `byte` in the current state; false when the byte ended an
  // aborted sequence and must be handled again as plain text.
  bool step(unsigned char byte);

  State state_ = State::ground;
};

// `text` without its escape sequences; a sequence left open at the end is
// dropped with everything after its start.
std::string strip_escapes(std::string_view text);

// Appends `text` without its escape sequences and without the C1 control
// characters U+0080 to U+009F, which some terminals also obey as escapes.
// For untrusted text that is shown on a terminal.
void append_terminal_safe(std::string& out, std::string_view text);

// Appends `text` as append_terminal_safe does, with every other control
// character but the tab (line feeds and carriage returns included) replaced
// by U+FFFD, so that untrusted text can neither end nor overwrite the line
// it is shown on.
void append_line_safe(std::string& out, std::string_view text);

enum class Escapes : std::uint8_t { pass, strip };

// Wraps another writer: with Escapes::pass every byte goes through; with
// Escapes::strip every escape sequence is removed, across write() calls.
class ColorWriter final : public Writer {
 public:
  ColorWriter(Writer& inner, Escapes escapes)
      : inner_(inner), escapes_(escapes) {}

  std::error_code write(std::string_view bytes) override;
  std::error_code flush() override { return inner_.flush(); }

 private:
  Writer& inner_;
  Escapes escapes_;
  EscapeStripper stripper_;
  std::string scratch_;
};

}  // namespace hushtally::util
