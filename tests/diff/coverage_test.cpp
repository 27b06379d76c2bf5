#include "diff/coverage.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "support/diff_print.h"

namespace hushtally::diff {
namespace {

// A random edit of an old file of `old_count` lines, and what git prints
// for it: each new line is the old line it was (0 for one the change
// added), and the zero-context hunks, in order and apart.
struct Edit {
  std::vector<std::uint32_t> new_lines;
  std::vector<Hunk> hunks;
};

Edit random_edit(std::mt19937& random, std::uint32_t old_count) {
  const auto below = [&random](std::uint32_t n) {
    return static_cast<std::uint32_t>(random() % n);
  };
  Edit edit;
  std::uint32_t old_line = 1;
  while (old_line <= old_count + 1) {
    // A hunk only where the last line before it was kept (git joins
    // touching changes into one hunk).
    if (below(4) == 0) {
      const std::uint32_t removed =
          std::min(below(3), old_count + 1 - old_line);
      const std::uint32_t added = below(3);
      if (removed + added > 0) {
        Hunk hunk;
        if (removed > 0) {
          hunk.old_lines = LineRange{old_line, old_line + removed - 1};
        }
        const auto new_start =
            static_cast<std::uint32_t>(edit.new_lines.size() + 1);
        if (added > 0) {
          hunk.new_lines = LineRange{new_start, new_start + added - 1};
        }
        edit.hunks.push_back(hunk);
        edit.new_lines.insert(edit.new_lines.end(), added, 0);
        old_line += removed;
      }
    }
    if (old_line > old_count) break;
    edit.new_lines.push_back(old_line++);
  }
  return edit;
}

Gain gain_the_slow_way(const Edit& edit, const model::SuppressedRange& now,
                       const model::SuppressedRange& before,
                       std::uint32_t old_count) {
  Gain gain;
  const std::uint32_t high = before.end_line.value_or(old_count);
  const std::uint32_t last =
      now.end_line.value_or(static_cast<std::uint32_t>(edit.new_lines.size()));
  for (std::uint32_t line = now.start_line;
       line <= last && line <= edit.new_lines.size(); ++line) {
    const std::uint32_t old = edit.new_lines[line - 1];
    if (old == 0) {
      ++gain.added;
    } else if (old < before.start_line || old > high) {
      ++gain.moved_in;
    }
  }
  return gain;
}

std::optional<std::uint32_t> end_at(std::mt19937& random, std::uint32_t max) {
  if (random() % 4 == 0) return std::nullopt;
  return 1 + static_cast<std::uint32_t>(random() % (max + 2));
}

// Every line and many ranges of random edits, against the edit itself.
TEST(LineMap, AgreesWithTheEditItMaps) {
  std::mt19937 random(25);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const std::uint32_t old_count = static_cast<std::uint32_t>(random() % 30);
    const Edit edit = random_edit(random, old_count);
    const LineMap map(edit.hunks, old_count);
    ASSERT_EQ(map.new_line_count(), edit.new_lines.size());
    for (std::uint32_t line = 1; line <= edit.new_lines.size(); ++line) {
      const std::uint32_t old = edit.new_lines[line - 1];
      EXPECT_EQ(map.old_line_of(line),
                old == 0 ? std::nullopt : std::optional<std::uint32_t>(old))
          << line;
    }
    for (int query = 0; query < 20; ++query) {
      const model::SuppressedRange now{
          1 + static_cast<std::uint32_t>(random() %
                                         (edit.new_lines.size() + 2)),
          end_at(random, static_cast<std::uint32_t>(edit.new_lines.size()))};
      const model::SuppressedRange before{
          1 + static_cast<std::uint32_t>(random() % (old_count + 2)),
          end_at(random, old_count)};
      const Gain got = map.gain(now, before);
      const Gain want = gain_the_slow_way(edit, now, before, old_count);
      EXPECT_EQ(got.added, want.added);
      EXPECT_EQ(got.moved_in, want.moved_in);
    }
  }
}

TEST(LineMap, HunksNoGitPrintsMapEveryLineAsAdded) {
  const Hunk late{LineRange{5, 5}, LineRange{5, 5}};
  const Hunk early{LineRange{2, 2}, LineRange{2, 2}};
  const Hunk askew{LineRange{3, 3}, LineRange{6, 6}};  // at odds with 1..2
  const Hunk past_the_end{LineRange{9, 9}, std::nullopt};
  for (const std::vector<Hunk>& hunks :
       {std::vector<Hunk>{late, early}, std::vector<Hunk>{askew},
        std::vector<Hunk>{past_the_end}}) {
    const LineMap map(hunks, 8);
    EXPECT_EQ(map.old_line_of(1), std::nullopt);
    EXPECT_EQ(map.gain({1, 4}, {1, 8}).added, 4u);
  }
  // The whole file new, as for a file a clean filter converts.
  const LineMap whole({Hunk{std::nullopt, LineRange{1, 4294967295u}}}, 3);
  EXPECT_EQ(whole.old_line_of(2), std::nullopt);
  EXPECT_EQ(whole.gain({1, 3}, {1, std::nullopt}).moved_in, 0u);
}

TEST(CountLines, CountsAsGitDoes) {
  EXPECT_EQ(count_lines(""), 0u);
  EXPECT_EQ(count_lines("a"), 1u);
  EXPECT_EQ(count_lines("a\n"), 1u);
  EXPECT_EQ(count_lines("a\nb"), 2u);
  EXPECT_EQ(count_lines("\n\n"), 2u);
  EXPECT_EQ(count_lines("a\r\nb\r"), 2u);  // only the line feed ends a line
}

}  // namespace
}  // namespace hushtally::diff
