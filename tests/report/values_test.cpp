#include "report/values.h"

#include <gtest/gtest.h>

namespace hushtally::report {
namespace {

TEST(ValidateCommitSha, AcceptsSevenToSixtyFourHexDigits) {
  for (const std::string& ok :
       {std::string("abc1234"), std::string("ABCDEF1"), std::string(64, 'f')}) {
    const auto result = validate_commit_sha(ok);
    ASSERT_TRUE(result.ok()) << ok;
    EXPECT_EQ(result.value(), ok);  // kept as given, case included
  }
  // Six digits and 65 digits lie just outside the limits, while "abc123g" has a legal length and
  // fails only on its last character.
  for (const std::string& bad : {std::string("abc123"), std::string(65, 'a'),
                                 std::string("abc123g"), std::string("")}) {
    const auto result = validate_commit_sha(bad);
    ASSERT_FALSE(result.ok()) << bad;
    EXPECT_EQ(
        result.error(),
        "expected a commit sha of 7 to 64 hex digits, got \"" + bad + "\"");
  }
  // The rejected value is quoted with escapes, so a quote or line feed in it cannot break up the
  // message.
  EXPECT_EQ(
      validate_commit_sha("a\"b\\c\n").error(),
      "expected a commit sha of 7 to 64 hex digits, got \"a\\\"b\\\\c\\n\"");
}

TEST(ValidateOwnerRepo, AcceptsTwoSafeParts) {
  for (const char* ok : {"octo/widgets", "a.b/c-d_e", "a./.b"}) {
    EXPECT_TRUE(validate_owner_repo(ok).ok()) << ok;
  }
  for (const char* bad :
       {"octo", "/widgets", "octo/", "octo/widgets/x", "../widgets", "octo/..",
        "octo/.", "./widgets", "octo/wid gets"}) {
    const auto result = validate_owner_repo(bad);
    ASSERT_FALSE(result.ok()) << bad;
    EXPECT_EQ(result.error(),
              std::string("expected owner/repo, got \"") + bad + "\"");
  }
}

}  // namespace
}  // namespace hushtally::report
