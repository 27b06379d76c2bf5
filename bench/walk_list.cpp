// Lists the files discovery finds under the given paths (default "."), one
// per line, for timing the walk against other listers; -j N walks with N
// threads. Not installed.
//   usage: walk_list [-j N] [PATH...]
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scan/discovery.h"
#include "util/writer.h"

int main(int argc, char** argv) {
  using namespace hushtally;
  std::vector<model::NativePath> roots;
  unsigned threads = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-j" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      roots.emplace_back(argv[i]);
    }
  }
  if (roots.empty()) roots.emplace_back(".");
  auto files = scan::discover(roots, {}, threads);
  if (!files.ok()) {
    util::FdWriter err(2);
    (void)err.write("walk_list: " + files.error().path + ": " +
                    files.error().message + "\n");
    return 2;
  }
  util::FdWriter out(1);
  for (const model::NativePath& file : files.value()) {
    if (out.write(file) || out.write("\n")) return 2;
  }
  return out.flush() ? 2 : 0;
}
