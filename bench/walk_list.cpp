// Lists the files a walk of the given paths (default ".") finds, one per
// line and in no set order, for timing the walk against other listers;
// -j N walks with N threads. Not installed.
//   usage: walk_list [-j N] [PATH...]
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "scan/discovery.h"
#include "util/walker.h"
#include "util/writer.h"

int main(int argc, char** argv) {
  using namespace hushtally;
  std::vector<std::string> roots;
  unsigned threads = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-j" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      roots.emplace_back(argv[i]);
    }
  }
  if (roots.empty()) roots.emplace_back(".");
  std::mutex mutex;
  util::FdWriter out(STDOUT_FILENO);
  // Each thread gathers its lines and writes them a chunk at a time.
  std::vector<std::string> buffers(threads);
  const auto pass_on = [&](std::string& buffer) {
    const std::lock_guard lock(mutex);
    (void)out.write(buffer);
    buffer.clear();
  };
  std::vector<util::WalkVisitor> visitors;
  for (std::string& buffer : buffers) {
    visitors.emplace_back([&](const util::WalkEntry& entry) {
      if (entry.kind != util::EntryKind::file) return;
      buffer.append(entry.path);
      buffer += '\n';
      if (buffer.size() > 65536) pass_on(buffer);
    });
  }
  const util::WalkOptions options = scan::walk_options({});
  for (const std::string& root : roots) {
    if (auto error = util::walk_parallel(root, options, visitors)) {
      util::FdWriter err(STDERR_FILENO);
      (void)err.write("walk_list: " + root + ": " + error->message + "\n");
      return 2;
    }
  }
  for (std::string& buffer : buffers) pass_on(buffer);
  return out.flush() ? 2 : 0;
}
