// How much parallel work the machine offers this process.
#pragma once

namespace hushtally::util {

// The CPUs this process may run on (its affinity mask, which containers and
// taskset narrow), at least 1.
unsigned available_cores();

}  // namespace hushtally::util
