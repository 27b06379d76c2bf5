#include "policy/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace hushtally::policy {
namespace {

TEST(Regex, SearchesUtf8TextAnywhere) {
  auto regex = Regex::compile("[A-Z]+-[0-9]+|#[0-9]+");
  ASSERT_TRUE(regex.ok());
  EXPECT_EQ(regex.value().search("fixed in JIRA-12 upstream"), true);
  EXPECT_EQ(regex.value().search("see #7"), true);
  EXPECT_EQ(regex.value().search("jira-12"), false);
  // Code points, not bytes: "é" is one character to \w and to '.'.
  auto word = Regex::compile("^caf\\w$");
  ASSERT_TRUE(word.ok());
  EXPECT_EQ(word.value().search("caf\xC3\xA9"), true);
  auto flag = Regex::compile("(?i)^todo");
  ASSERT_TRUE(flag.ok());
  EXPECT_EQ(flag.value().search("TODO: remove"), true);
}

TEST(Regex, SaysWhyAndWhereAPatternDoesNotCompile) {
  auto regex = Regex::compile("ab(c");
  ASSERT_FALSE(regex.ok());
  EXPECT_EQ(regex.error().reason, "mismatched paren");
  EXPECT_EQ(regex.error().offset, 4u);
}

// A pattern that backtracks without end gives up instead of stalling.
TEST(Regex, GivesUpOnARunawaySearch) {
  auto regex = Regex::compile("^(a+)+$");
  ASSERT_TRUE(regex.ok());
  EXPECT_EQ(regex.value().search(std::string(40, 'a') + "!"), std::nullopt);
  // The matcher is reused after that.
  EXPECT_EQ(regex.value().search("aaa"), true);
}

}  // namespace
}  // namespace hushtally::policy
