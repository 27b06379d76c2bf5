#include "scan/reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally::scan {
namespace {

TEST(WalkReaches, AsTheWalkWouldForATrackedFile) {
  const WalkFilters plain{util::Hidden::skip,
                          util::IgnoreList::parse("tests/fixtures/\n")};
  const WalkFilters hidden{util::Hidden::walk, util::IgnoreList()};
  const struct {
    std::vector<model::NativePath> roots;
    const char* path;
    const WalkFilters& filters;
    bool reached;
  } rows[] = {
      {{"."}, "src/x.py", plain, true},
      {{"."}, "tests/fixtures/x.py", plain, false},
      {{"."}, "tests/x.py", plain, true},
      {{"."}, ".hidden/x.py", plain, false},
      {{"."}, "src/.x.py", plain, false},
      {{"."}, ".hidden/x.py", hidden, true},
      {{"."}, ".git/x.py", hidden, false},
      {{"."}, "a/.jj/x.py", hidden, false},
      // Only below a given path; a given path itself is never filtered.
      {{"src"}, "lib/x.py", plain, false},
      {{"lib", "src"}, "src/x.py", plain, true},
      {{".hidden"}, ".hidden/x.py", plain, true},
      {{"tests/fixtures/x.py"}, "tests/fixtures/x.py", plain, true},
      // Anchored below each root: the pattern holds below `.`, not `tests`.
      {{"tests"}, "tests/fixtures/x.py", plain, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " under " + row.roots.front());
    EXPECT_EQ(walk_reaches(row.roots, row.path, row.filters), row.reached);
  }
}

}  // namespace
}  // namespace hushtally::scan
