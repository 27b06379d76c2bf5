#include "util/gitignore.h"

#include <gtest/gtest.h>

namespace hushtally::util {
namespace {

TEST(Wildmatch, FollowsGitGlobSyntax) {
  constexpr WildMode path = WildMode::pathname;
  constexpr WildMode base = WildMode::basename;
  struct Case {
    const char* pattern;
    const char* text;
    WildMode mode;
    bool expected;
  };
  // A ']' placed first in a bracket is a member, so "[]a]" matches "]", and a '-' at the end or
  // after a backslash is literal too. An unknown class such as [:bogus:] makes the match fail,
  // although 'b' is one of its letters. A backslash with nothing after it matches nothing, not
  // even itself.
  const Case cases[] = {
      {"abc", "abc", path, true},
      {"abc", "abd", path, false},
      {"abc", "ab", path, false},
      {"ab", "abc", path, false},
      {"", "", path, true},
      {"*", "", path, true},
      {"*", "abc", path, true},
      {"*", "a/b", path, false},
      {"*", "a/b", base, true},
      {"*.py", ".py", path, true},
      {"a*c", "abbbc", path, true},
      {"a*c", "ab/c", path, false},
      {"a*/c", "ab/c", path, true},
      {"a*/c", "ab/x/c", path, false},
      {"?", "a", path, true},
      {"?", "/", path, false},
      {"?", "/", base, true},
      {"??", "a", path, false},
      {"**", "a/b/c", path, true},
      {"**", "", path, true},
      {"**/c", "c", path, true},
      {"**/c", "a/b/c", path, true},
      {"**/c", "a/bc", path, false},
      {"a/**", "a/b/c", path, true},
      {"a/**", "a/", path, true},
      {"a/**", "a", path, false},
      {"a/**/c", "a/c", path, true},
      {"a/**/c", "a/b/c", path, true},
      {"a/**/c", "a/b/d/c", path, true},
      {"a/**/c", "a/bc", path, false},
      {"a**c", "ab/c", path, false},  // "**" inside a name is one '*'
      {"a**c", "abc", path, true},
      {"a/**b", "a/x/b", path, false},
      {"a/b**", "a/bc/d", path, false},
      {"**/**/x", "x", path, true},
      {"[abc]", "b", path, true},
      {"[abc]", "d", path, false},
      {"[a-c]", "b", path, true},
      {"[a-c]", "-", path, false},
      {"[!a-c]", "b", path, false},
      {"[!a-c]", "d", path, true},
      {"[^a-c]", "d", path, true},
      {"[^a-c]", "a", path, false},
      {"[]a]", "]", path, true},
      {"[!]a]", "]", path, false},
      {"[a-]", "-", path, true},
      {"[\\]]", "]", path, true},
      {"[\\-a]", "-", path, true},
      {"[a\\-c]", "b", path, false},
      {"[[:digit:]]", "5", path, true},
      {"[[:digit:]x]", "x", path, true},
      {"[[:alpha:]]", "5", path, false},
      {"[[:upper:]]", "Q", path, true},
      {"[[:bogus:]]", "b", path, false},
      {"[[:alpha]", ":", path, true},  // no ":]": '[' ':' 'a'... are members
      {"[a", "a", path, false},        // unclosed
      {"[/]", "/", path, false},
      {"[/]", "/", base, true},
      {"a[/]b", "a/b", path, false},
      {"[\xC3\xA9]", "\xC3", path, true},  // bytes, not characters
      {"\\*", "*", path, true},
      {"\\*", "a", path, false},
      {"\\", "\\", path, false},
      {"a\\", "a", path, false},
      {"\\[a]", "[a]", path, true},
      {"A", "a", path, false},  // case-sensitive
      {"*b*", "aaabaaa", path, true},
      {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", path, false},
      {"-*-*-*-", "-foo-bar-baz-", path, true},
      {"*/*/*", "a/b", path, false},
      {"*/*/*", "a/b/c", path, true},
  };
  for (const Case& c : cases) {
    // Every row fails at the same source line with only two booleans to show, so the trace has to
    // name the pattern, the text and the mode.
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text +
                 (c.mode == path ? " (pathname)" : " (basename)"));
    EXPECT_EQ(wildmatch(c.pattern, c.text, c.mode), c.expected);
  }
}

// Each "**/" can match nothing or any number of directories; tried naively,
// a line of them against a path that fails costs exponential time, and a
// hostile ignore file would hang the walk. The verdicts must stay exact.
TEST(Wildmatch, ManyDoubleStarsFinishWithTheRightVerdict) {
  constexpr WildMode path = WildMode::pathname;
  auto repeat = [](std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
  };
  // Pattern and path agree in everything but the last name, z against y, so the failure cannot be
  // settled from the directories. The second call keeps the same sizes and changes only that name,
  // to show that the quick answer is not simply false.
  const std::string stars = repeat("**/", 40);
  EXPECT_FALSE(wildmatch(stars + "z", repeat("a/", 40) + "y", path));
  EXPECT_TRUE(wildmatch(stars + "z", repeat("a/", 40) + "z", path));

  const std::string twenty_as = repeat("**/a/", 20) + "b";
  EXPECT_TRUE(wildmatch(twenty_as, repeat("a/", 30) + "b", path));
  EXPECT_TRUE(wildmatch(twenty_as, repeat("x/a/", 20) + "b", path));
  EXPECT_FALSE(wildmatch(twenty_as, repeat("a/", 19) + "b", path));
  EXPECT_FALSE(wildmatch(twenty_as, repeat("a/", 30) + "c", path));
}

// A glob git's matcher gives up on matches nothing, whatever the path.
TEST(GlobProblem, FindsTheBracketsGitGivesUpOn) {
  for (const char* sound :
       {"src/", "[ab]c", "[!a]", "[]a]", "[[:alpha:]]x", "\\[x", "[a-]"}) {
    SCOPED_TRACE(sound);
    EXPECT_EQ(glob_problem(sound), std::nullopt);
  }
  for (const auto& [broken, at] : {std::pair{"src/[ab", 5},
                                   {"[]", 1},
                                   {"x[[:letter:]]", 2},
                                   {"[a\\", 1}}) {
    SCOPED_TRACE(broken);
    const auto problem = glob_problem(broken);
    ASSERT_TRUE(problem);
    EXPECT_EQ(
        problem->rfind(
            "the bracket expression at byte " + std::to_string(at) + " ", 0),
        0u)
        << *problem;
    EXPECT_FALSE(wildmatch(broken, "src/a", WildMode::pathname));
  }
}

// One row of the table: an ignore file as text, the path asked about, and whether that path is a
// directory, which matters for patterns that end in '/'. The name also becomes the last part of
// the test's name, so it must be unique and made of letters and digits.
struct IgnoreCase {
  const char* name;
  const char* file;
  const char* path;
  bool is_dir;
  IgnoreMatch expected;
  // GoogleTest finds this friend through argument-dependent lookup and shows a failing row by its
  // name; without it the struct would be printed as raw bytes.
  friend void PrintTo(const IgnoreCase& c, std::ostream* os) { *os << c.name; }
};

class IgnoreListMatch : public ::testing::TestWithParam<IgnoreCase> {};

// The list is parsed anew for each row, so no rule carries over from one case to the next.
TEST_P(IgnoreListMatch, GivesGitsVerdict) {
  const IgnoreCase& c = GetParam();
  EXPECT_EQ(IgnoreList::parse(c.file).match(c.path, c.is_dir), c.expected);
}

// Short names that keep the rows below readable. none means that no rule spoke about the path,
// which is not the same as include, where a '!' rule had the last word.
constexpr IgnoreMatch none = IgnoreMatch::none;
constexpr IgnoreMatch ignore = IgnoreMatch::ignore;
constexpr IgnoreMatch include = IgnoreMatch::include;

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoreListMatch,
    ::testing::Values(
        IgnoreCase{"Basename", "*.o\n", "a.o", false, ignore},
        IgnoreCase{"BasenameAnyDepth", "*.o\n", "x/y/a.o", false, ignore},
        IgnoreCase{"LiteralName", "build\n", "x/build", true, ignore},
        IgnoreCase{"LiteralNameNotPrefix", "build\n", "builds", false, none},
        IgnoreCase{"LeadingSlashAnchors", "/x\n", "x", false, ignore},
        IgnoreCase{"LeadingSlashNotDeeper", "/x\n", "d/x", false, none},
        IgnoreCase{"MiddleSlashAnchors", "d/x\n", "e/d/x", false, none},
        IgnoreCase{"MiddleSlashMatches", "d/x\n", "d/x", false, ignore},
        IgnoreCase{"MiddleStarOneLevel", "doc/*.txt\n", "doc/a/b.txt", false,
                   none},
        IgnoreCase{"TrailingSlashDir", "x/\n", "d/x", true, ignore},
        IgnoreCase{"TrailingSlashNotFile", "x/\n", "x", false, none},
        IgnoreCase{"AnchoredDirOnly", "/d/x/\n", "d/x", true, ignore},
        IgnoreCase{"NegationAfterDirPattern", "x/\n!x\n", "x", true, include},
        IgnoreCase{"NegationOfFileAfterDir", "x/\n!x\n", "x", false, include},
        IgnoreCase{"LaterLineWins", "!keep.py\n*.py\n", "keep.py", false,
                   ignore},
        IgnoreCase{"LaterNegationWins", "*.py\n!keep.py\n", "keep.py", false,
                   include},
        IgnoreCase{"DoubleStarMiddleNone", "a/**/b\n", "a/b", false, ignore},
        IgnoreCase{"DoubleStarMiddleMany", "a/**/b\n", "a/x/y/b", false,
                   ignore},
        IgnoreCase{"DoubleStarMiddleAnchored", "a/**/b\n", "x/a/b", false,
                   none},
        IgnoreCase{"DoubleStarLeading", "**/x\n", "d/e/x", false, ignore},
        IgnoreCase{"DoubleStarLeadingTop", "**/x\n", "x", false, ignore},
        IgnoreCase{"DoubleStarLeadingWhole", "**/x\n", "d/xx", false, none},
        IgnoreCase{"DoubleStarTrailing", "x/**\n", "x/a/b", false, ignore},
        IgnoreCase{"DoubleStarTrailingNotDir", "x/**\n", "x", true, none},
        IgnoreCase{"StarAfterPrefixSpans", "a/foo**\n", "a/foox/y", false,
                   ignore},
        IgnoreCase{"EscapedBang", "\\!x\n", "!x", false, ignore},
        IgnoreCase{"EscapedBangNotNegation", "\\!x\n", "x", false, none},
        IgnoreCase{"EscapedHash", "\\#x\n", "#x", false, ignore},
        IgnoreCase{"HashIsComment", "#x\n", "#x", false, none},
        IgnoreCase{"EscapedTrailingSpace", "x\\ \n", "x ", false, ignore},
        IgnoreCase{"EscapedSpaceNotPlain", "x\\ \n", "x", false, none},
        IgnoreCase{"TrailingSpacesDropped", "x   \n", "x", false, ignore},
        IgnoreCase{"TrailingTabKept", "x\t\n", "x", false, none},
        IgnoreCase{"InnerSpaceKept", "a b\n", "a b", false, ignore},
        IgnoreCase{"BracketNegation", "[!a-c]x\n", "dx", false, ignore},
        IgnoreCase{"BracketNegationMiss", "[!a-c]x\n", "bx", false, none},
        IgnoreCase{"CaretNegation", "[^a]\n", "a", false, none},
        IgnoreCase{"QuestionMark", "a?c\n", "abc", false, ignore},
        IgnoreCase{"CaseSensitive", "*.PY\n", "a.py", false, none},
        IgnoreCase{"CrLf", "a\r\nb\r\n", "b", false, ignore},
        IgnoreCase{"ByteOrderMark",
                   "\xEF\xBB\xBF"
                   "a\n",
                   "a", false, ignore},
        IgnoreCase{"NoFinalNewline", "x\n*.tmp", "a.tmp", false, ignore},
        IgnoreCase{"BlankAndSpaceLines", "\n   \n\n", "x", false, none},
        IgnoreCase{"LoneBang", "!\n", "x", false, none},
        IgnoreCase{"LoneSlash", "/\n", "x", true, none},
        IgnoreCase{"EndsWithLiteral", "*.tar.gz\n", "a.tar.gz", false, ignore},
        IgnoreCase{"EndsWithShort", "*.tar.gz\n", "tar.gz", false, none}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IgnoreList, NulEndsItsLine) {
  // The length of 8 is given because a view made from the bare literal would stop at the NUL. The
  // rest of the line after the NUL is dropped, so the first pattern is "ab" and not "abcd", and
  // the x on the next line still counts.
  const IgnoreList list = IgnoreList::parse(std::string_view("ab\0cd\nx\n", 8));
  EXPECT_EQ(list.match("ab", false), IgnoreMatch::ignore);
  EXPECT_EQ(list.match("abcd", false), IgnoreMatch::none);
  EXPECT_EQ(list.match("x", false), IgnoreMatch::ignore);
}

// Empty means that no line gave a rule: a comment, a blank line and a line of spaces add nothing
// to the list.
TEST(IgnoreList, EmptyWhenOnlyCommentsAndBlanks) {
  EXPECT_TRUE(IgnoreList::parse("# a\n\n  \n").empty());
  EXPECT_FALSE(IgnoreList::parse("a\n").empty());
}

}  // namespace
}  // namespace hushtally::util
