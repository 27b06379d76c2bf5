#include "cli/run.h"

namespace hushtally::cli {

// Placeholder until the command line and driver land.
int main_entry(int, char**) { return 0; }

}  // namespace hushtally::cli
