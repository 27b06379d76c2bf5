// The libFuzzer entry point, built once per target with
// HUSHTALLY_FUZZ_TARGET naming its check. A broken property aborts, so the
// fuzzer keeps the input that broke it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "checks.h"

namespace {

hushtally::fuzz::Verdict (*const k_check)(std::string_view) = [] {
  for (const hushtally::fuzz::Target& target : hushtally::fuzz::k_targets) {
    if (target.name == HUSHTALLY_FUZZ_TARGET) return target.check;
  }
  std::abort();
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto failure = k_check(input)) {
    std::fprintf(stderr, "%s: %s\n", HUSHTALLY_FUZZ_TARGET, failure->c_str());
    std::abort();
  }
  return 0;
}
