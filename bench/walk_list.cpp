// Lists the files discovery finds under the given paths (default "."), one
// per line, for timing the walk against other listers. Not installed.
#include <string>
#include <vector>

#include "scan/discovery.h"
#include "util/writer.h"

int main(int argc, char** argv) {
  using namespace hushtally;
  std::vector<model::NativePath> roots(argv + 1, argv + argc);
  if (roots.empty()) roots.emplace_back(".");
  auto files = scan::discover(roots);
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
