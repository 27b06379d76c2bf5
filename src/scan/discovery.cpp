#include "scan/discovery.h"

namespace hushtally::scan {

// Placeholder until the walker lands: lists the given paths as they are.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths) {
  return paths;
}

}  // namespace hushtally::scan
