#include <vector>  // NOLINT(build/include_order)
#include <a//b.h>

class Widget {
  // NOLINTNEXTLINE(google-explicit-constructor): converts on purpose
  Widget(int size);
};

const char* kHelp = "clang-tidy reads NOLINT in a string too";
const char* kNote = "// cppcheck-suppress nullPointer is no comment";
auto raw = R"(/* cppcheck-suppress uninitvar */)";
long big = 1'000'000;  // cppcheck-suppress shadowVariable ; after a digit separator

// NOLINTBEGIN(bugprone-*)
int legacy();
// NOLINTEND(bugprone-*)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // until the 2.0 API
void old();
#pragma GCC diagnostic pop
#pragma clang diagnostic ignored "-Wshadow"
