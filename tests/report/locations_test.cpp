#include "report/locations.h"

#include <gtest/gtest.h>

namespace hushtally::report {
namespace {

TEST(Locations, OutsideARepositoryPathsStayAsTheyAre) {
  const Locations none;
  EXPECT_FALSE(none.in_repository());
  for (const char* path : {"a.py", "../x/a.py", "/abs/a.py", "./a.py"}) {
    EXPECT_EQ(none.of(path), path);
  }
}

TEST(Locations, NameFilesFromTheRoot) {
  const struct {
    const char* start;
    const char* path;
    const char* expected;
  } rows[] = {
      {"", "s.py", "s.py"},
      {"sub", "s.py", "sub/s.py"},
      {"sub/deep", "./x/../s.py", "sub/deep/s.py"},
      {"sub", "../lib/a.py", "lib/a.py"},
      {"sub", "a//b.py", "sub/a/b.py"},
      // Leaving the work tree: no host can show it, so it stays.
      {"sub", "../../out.py", "../../out.py"},
      {"", "../out.py", "../out.py"},
      // Absolute paths lose the root when they lie below it.
      {"sub", "/repo/sub/s.py", "sub/s.py"},
      {"sub", "/repo/../x.py", "/repo/../x.py"},
      {"sub", "/repository/s.py", "/repository/s.py"},
      {"sub", "/elsewhere/s.py", "/elsewhere/s.py"},
      // Names that merely look special are names.
      {"sub", "...py", "sub/...py"},
      {"sub", "a:b,c%d.py", "sub/a:b,c%d.py"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.start) + " | " + row.path);
    EXPECT_EQ(Locations("/repo", row.start).of(row.path), row.expected);
  }
}

TEST(Locations, ARootAtTheTopOfTheFileSystemWorks) {
  EXPECT_EQ(Locations("/", "srv").of("a.py"), "srv/a.py");
  EXPECT_EQ(Locations("/", "").of("/srv/a.py"), "srv/a.py");
  EXPECT_EQ(Locations("/repo/", "").of("/repo/a.py"), "a.py");
}

}  // namespace
}  // namespace hushtally::report
