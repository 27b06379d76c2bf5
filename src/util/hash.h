// A fast, non-cryptographic digest for identifiers that must stay the same
// from one run, build and machine to the next.
#pragma once

#include <string>
#include <string_view>

namespace hushtally::util {

// The XXH3 128-bit hash of `bytes` as 32 lower-case hex digits, in the
// canonical (big-endian) order that xxhsum -H2 prints. XXH3's output is
// frozen, so a digest never changes with the library's version.
std::string xxh3_128_hex(std::string_view bytes);

}  // namespace hushtally::util
