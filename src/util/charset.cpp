/*
 * Turns text in a legacy encoding into UTF-8 by running two ICU converters back to back, from the
 * source encoding to UTF-16 and from there to UTF-8. Both are set to stop at bad input, so a
 * failed conversion reaches the caller as false. The output buffer is enlarged and the conversion
 * resumed for as long as ICU reports that it ran out of room.
 */
#include "util/charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace hushtally::util {
namespace {

struct CloseConverter {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// A converter that stops at the first sequence it cannot convert, both
// ways, instead of writing a substitute.
Converter open_strict(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(std::string(name).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr,
                      nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr,
                        nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

}  // namespace

bool decode_to_utf8(std::string_view bytes, std::string_view converter,
                    std::string& out) {
  const Converter source = open_strict(converter);
  const Converter target = open_strict("UTF-8");
  if (!source || !target) return false;
  // The pivot holds UTF-16 that is decoded but not yet encoded. Its two pointers live outside the
  // loop so that this text survives a call that ran out of room.
  std::array<UChar, 1024> pivot{};
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  const char* in = bytes.data();
  const char* const in_end = in + bytes.size();
  // Most legacy text is mostly ASCII; the buffer doubles when it is not.
  out.resize(std::max<std::size_t>(bytes.size() + bytes.size() / 2, 64));
  std::size_t written = 0;
  // The first call alone resets the converters; a reset on a later one would lose their state in
  // the middle of the text.
  for (bool first = true;; first = false) {
    char* next = out.data() + written;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(target.get(), source.get(), &next, out.data() + out.size(),
                   &in, in_end, pivot.data(), &pivot_source, &pivot_target,
                   pivot.data() + pivot.size(), first, true, &status);
    // Taken before the resize, which may move the buffer and leave next dangling.
    written = static_cast<std::size_t>(next - out.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(out.size() * 2);
      continue;
    }
    if (U_FAILURE(status)) return false;
    break;
  }
  out.resize(written);
  return true;
}

}  // namespace hushtally::util
