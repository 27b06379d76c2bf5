/*
 * Hashes bytes with XXH3 and spells the digest in hex, high nibble first, going through the
 * library's canonical form so the text does not depend on byte order.
 */
#include "util/hash.h"

#include <xxhash.h>

namespace hushtally::util {

std::string xxh3_128_hex(std::string_view bytes) {
  constexpr char k_hex[] = "0123456789abcdef";
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical,
                           XXH3_128bits(bytes.data(), bytes.size()));
  std::string text;
  text.reserve(2 * sizeof canonical.digest);
  for (const unsigned char byte : canonical.digest) {
    text += k_hex[byte >> 4];
    text += k_hex[byte & 0xF];
  }
  return text;
}

}  // namespace hushtally::util
