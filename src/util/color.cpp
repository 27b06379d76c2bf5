/*
 * Builds styled terminal text, and takes escape sequences out of text with a state machine that
 * remembers an unfinished sequence between pieces. Whole strings go through a fresh stripper,
 * while the writer keeps one for its lifetime, so a sequence cut in two by separate writes is
 * still removed. The terminal-safe form filters C1 controls after stripping, and the line-safe
 * form then replaces control characters in what was appended.
 */
#include "util/color.h"

namespace hushtally::util {
namespace {

constexpr unsigned char k_esc = 0x1B;
constexpr unsigned char k_bel = 0x07;

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

void append_style_start(std::string& out, const Style& style) {
  if (style.bold) out += "\x1b[1m";
  if (style.dim) out += "\x1b[2m";
  if (style.foreground) {
    out += "\x1b[3";
    // Green is 2, so its sequence is ESC[32m.
    out += static_cast<char>('0' + static_cast<int>(*style.foreground));
    out += 'm';
  }
}

void append_styled(std::string& out, const Style& style,
                   std::string_view text) {
  append_style_start(out, style);
  out += text;
  out += k_style_reset;
}

// True means the byte is text to keep, false that it was swallowed as part of a sequence. A byte
// that breaks a sequence off returns the state to ground and is kept: ESC before a line feed loses
// the ESC alone.
bool EscapeStripper::step(unsigned char byte) {
  switch (state_) {
    case State::ground:
      if (byte != k_esc) return true;
      state_ = State::escape;
      return false;
    case State::escape:
      if (byte == k_esc) return false;
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' ||
                 byte == '_') {
        state_ = State::string;
      } else if (in_range(byte, 0x20, 0x2F)) {
        state_ = State::escape_intermediate;
      } else {
        state_ = State::ground;
        return !in_range(byte, 0x30, 0x7E);
      }
      return false;
    case State::escape_intermediate:
      if (byte == k_esc) state_ = State::escape;
      if (byte == k_esc || in_range(byte, 0x20, 0x2F)) return false;
      state_ = State::ground;
      return !in_range(byte, 0x30, 0x7E);
    case State::csi:
      if (byte == k_esc) state_ = State::escape;
      // Parameters and intermediates together span 0x20 to 0x3F; in ESC[31m the m is the final
      // byte.
      if (byte == k_esc || in_range(byte, 0x20, 0x3F)) return false;
      state_ = State::ground;
      return !in_range(byte, 0x40, 0x7E);
    case State::string:
      if (byte == k_bel) state_ = State::ground;
      if (byte == k_esc) state_ = State::string_escape;
      return false;
    case State::string_escape:
      if (byte == '\\') {
        state_ = State::ground;
        return false;
      }
      // Any other ESC inside a string cancels it and starts a new sequence.
      state_ = State::escape;
      // The ESC is already consumed, so this byte is judged as the one following it. The call goes
      // one level deep, since the state is now escape.
      return step(byte);
  }
  return true;
}

void EscapeStripper::feed(std::string_view piece, std::string& out) {
  std::size_t i = 0;
  while (i < piece.size()) {
    if (state_ == State::ground) {
      const std::size_t esc = piece.find('\x1b', i);
      if (esc == std::string_view::npos) {
        out.append(piece.substr(i));
        return;
      }
      out.append(piece.substr(i, esc - i));
      state_ = State::escape;
      i = esc + 1;
      continue;
    }
    const char c = piece[i++];
    if (step(static_cast<unsigned char>(c))) out += c;
  }
}

std::string strip_escapes(std::string_view text) {
  std::string out;
  EscapeStripper stripper;
  stripper.feed(text, out);
  return out;
}

void append_terminal_safe(std::string& out, std::string_view text) {
  // C1 controls are U+0080..U+009F, encoded as C2 80..C2 9F.
  if (text.find_first_of("\x1b\xc2") == std::string_view::npos) {
    out += text;
    return;
  }
  // Stripping comes first, so that a C2 and its second byte parted by an escape sequence stand
  // side by side for the scan below.
  const std::string stripped = strip_escapes(text);
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    const auto byte = static_cast<unsigned char>(stripped[i]);
    if (byte == 0xC2 && i + 1 < stripped.size() &&
        in_range(static_cast<unsigned char>(stripped[i + 1]), 0x80, 0x9F)) {
      ++i;
      continue;
    }
    out += stripped[i];
  }
}

void append_line_safe(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  append_terminal_safe(out, text);
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      out.replace(i, 1, "\xEF\xBF\xBD");
      // The replacement is three bytes long; with the loop's own step this moves past it.
      i += 2;
    }
  }
}

std::error_code ColorWriter::write(std::string_view bytes) {
  // Bytes without an ESC can go straight on, but not while a sequence from an earlier write is
  // open, as they may belong to it.
  if (escapes_ == Escapes::pass ||
      (stripper_.at_ground() && bytes.find('\x1b') == std::string_view::npos)) {
    return inner_.write(bytes);
  }
  scratch_.clear();
  stripper_.feed(bytes, scratch_);
  if (scratch_.empty()) return {};
  return inner_.write(scratch_);
}

}  // namespace hushtally::util
