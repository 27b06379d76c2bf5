#include "util/color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::util {
namespace {

constexpr unsigned char k_esc = 0x1B;
constexpr unsigned char k_bel = 0x07;

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Whether `text` holds nothing either function below would change: no
// control but the tab, no DEL, and no 0xC2 (the lead byte of the C1
// controls). Checked many bytes at a time, as almost every text is plain.
bool is_plain_line(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i last_control = _mm_set1_epi8(0x1f);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i del = _mm_set1_epi8(0x7f);
  const __m128i c1_lead = _mm_set1_epi8(static_cast<char>(0xc2));
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i control =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, tab),
                         _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v));
    const __m128i other =
        _mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmpeq_epi8(v, c1_lead));
    if (_mm_movemask_epi8(_mm_or_si128(control, other)) != 0) return false;
  }
#endif
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F || byte == 0xC2) {
      return false;
    }
  }
  return true;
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
  if (is_plain_line(text) ||
      text.find_first_of("\x1b\xc2") == std::string_view::npos) {
    out += text;
    return;
  }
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
  if (is_plain_line(text)) {
    out += text;
    return;
  }
  const std::size_t start = out.size();
  append_terminal_safe(out, text);
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      out.replace(i, 1, "\xEF\xBF\xBD");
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
