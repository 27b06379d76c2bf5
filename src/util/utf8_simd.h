// UTF-8 validation many bytes at a time, chosen at run time for the CPU:
// 32 bytes a step with AVX2, otherwise ASCII runs 64 bytes a step with SSE2
// and every other sequence one at a time.
#pragma once

#include <string_view>

namespace hushtally::util::detail {

// The scalar check, for the tests to hold the vector one against.
bool is_valid_utf8_scalar(std::string_view bytes);

// The AVX2 check; only to be called where the CPU has AVX2.
bool is_valid_utf8_avx2(std::string_view bytes);

// Whether this CPU can run is_valid_utf8_avx2.
bool has_avx2();

}  // namespace hushtally::util::detail
