#include "history/select.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hushtally::history {

void PrintTo(const Root& root, std::ostream* os) {
  *os << root.given << " at " << root.top_path;
}

namespace {

TEST(PlaceRoots, TakesPathsLexicallyFromTheCurrentDirectory) {
  const Place at_top{"/repo", ""};
  const Place below{"/repo", "sub/dir/"};
  auto placed = place_roots({".", "src/", "./lib/../app"}, at_top);
  ASSERT_TRUE(placed.ok());
  EXPECT_EQ(
      placed.value(),
      (std::vector<Root>{{".", ""}, {"src/", "src"}, {"./lib/../app", "app"}}));
  placed = place_roots({".", "../x", "../..", "/repo/y/z", "/repo"}, below);
  ASSERT_TRUE(placed.ok());
  EXPECT_EQ(placed.value(), (std::vector<Root>{{".", "sub/dir"},
                                               {"../x", "sub/x"},
                                               {"../..", ""},
                                               {"/repo/y/z", "y/z"},
                                               {"/repo", ""}}));
  for (const char* outside : {"../../..", "../../../a", "/elsewhere", "/rep"}) {
    SCOPED_TRACE(outside);
    auto refused = place_roots({outside}, below);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), outside);
  }
}

struct WalkCase {
  const char* name;
  const char* top_path;
  std::vector<Root> roots;
  util::Hidden hidden;
  std::vector<const char*> exclude;
  std::vector<model::NativePath> expected;
  friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

class WalkedPaths : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkedPaths, AreThePathsTheWalkReadsTheFileBy) {
  std::string patterns;
  for (const char* pattern : GetParam().exclude) {
    patterns += pattern;
    patterns += '\n';
  }
  const scan::WalkFilters filters{GetParam().hidden,
                                  util::IgnoreList::parse(patterns)};
  EXPECT_EQ(walked_paths(GetParam().top_path, GetParam().roots, filters),
            GetParam().expected);
}

const std::vector<Root> k_top = {{".", ""}};

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkedPaths,
    ::testing::Values(
        WalkCase{"FromTheTop",
                 "src/a.py",
                 k_top,
                 util::Hidden::skip,
                 {},
                 {"./src/a.py"}},
        WalkCase{"HiddenDirectory",
                 ".github/a.py",
                 k_top,
                 util::Hidden::skip,
                 {},
                 {}},
        WalkCase{"HiddenFileWalked",
                 "src/.a.py",
                 k_top,
                 util::Hidden::walk,
                 {},
                 {"./src/.a.py"}},
        // A repository's store is never walked, hidden entries or not.
        WalkCase{
            "JujutsuStore", "x/.jj/a.py", k_top, util::Hidden::walk, {}, {}},
        WalkCase{"HiddenRootItself",
                 ".github/a.py",
                 {{".github", ".github"}},
                 util::Hidden::skip,
                 {},
                 {".github/a.py"}},
        WalkCase{"ExcludedDirectory",
                 "tests/fixtures/a.py",
                 k_top,
                 util::Hidden::skip,
                 {"fixtures/"},
                 {}},
        WalkCase{"ExcludedBelowTheRootOnly",
                 "src/gen/a.py",
                 {{"src", "src"}},
                 util::Hidden::skip,
                 {"/gen"},
                 {}},
        WalkCase{"ExcludeAnchoredAtTheTopMissesBelow",
                 "src/gen/a.py",
                 k_top,
                 util::Hidden::skip,
                 {"/gen"},
                 {"./src/gen/a.py"}},
        WalkCase{"NegatedPattern",
                 "gen/keep.py",
                 k_top,
                 util::Hidden::skip,
                 {"gen/*", "!gen/keep.py"},
                 {"./gen/keep.py"}},
        WalkCase{"FileRoot",
                 "src/a.py",
                 {{"src/a.py", "src/a.py"}},
                 util::Hidden::skip,
                 {"*.py"},
                 {"src/a.py"}},
        WalkCase{"OutsideEveryRoot",
                 "lib/a.py",
                 {{"src", "src"}},
                 util::Hidden::skip,
                 {},
                 {}},
        WalkCase{"PrefixIsNotARoot",
                 "srcs/a.py",
                 {{"src", "src"}},
                 util::Hidden::skip,
                 {},
                 {}},
        WalkCase{"TrailingSlash",
                 "src/a.py",
                 {{"src/", "src"}},
                 util::Hidden::skip,
                 {},
                 {"src/a.py"}},
        WalkCase{"TwoRootsTwoSpellings",
                 "src/a.py",
                 {{".", ""}, {"src", "src"}, {"src", "src"}},
                 util::Hidden::skip,
                 {},
                 {"./src/a.py", "src/a.py"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LanguageClass, ByNameOrByContentOrNever) {
  EXPECT_EQ(language_class("src/a.py"), model::Language::python);
  EXPECT_EQ(language_class("bin/deploy"), model::Language::other);
  EXPECT_EQ(language_class("README.txt"), std::nullopt);
}

}  // namespace
}  // namespace hushtally::history
