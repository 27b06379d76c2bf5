#include "comments/keywords.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hushtally::comments {
namespace {

// The plain reading: some keyword, lower-cased, is a substring of the
// lower-cased text.
bool naive_found(std::string_view text,
                 const std::vector<std::string_view>& keywords) {
  const auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  };
  const std::string haystack = lower(text);
  for (const std::string_view keyword : keywords) {
    if (haystack.find(lower(keyword)) != std::string::npos) return true;
  }
  return false;
}

// Bytes the keywords below are made of, their capitals, their neighbours
// by nibble (which the tables must not confuse with them), and a few that
// are not ASCII.
std::string random_text(std::mt19937& random, std::size_t max_length) {
  static constexpr std::string_view k_bytes =
      "typeTYPE:mnoqaNOQA@ts-TS-yrighwdlc*/ \n\tdPpT\x14\xC3\xA9\xF4\xE5\x7F";
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> pick(0, k_bytes.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = k_bytes[pick(random)];
  return text;
}

const std::vector<std::vector<std::string_view>>& keyword_sets() {
  static const std::vector<std::vector<std::string_view>> sets = {
      {"noqa", "type:", "mypy:", "pyright:", "ty:", "wordwarden"},
      {"eslint-", "biome-ignore", "@ts-", "wordwarden"},
      {"allow", "expect", "wordwarden"},
      // Shorter than the three bytes looked for.
      {"t", "*/", "\xC3\xA9"},
      // More keywords than buckets.
      {"noqa", "type:", "ty:", "mypy:", "pp", "@ts-", "yr", "qa", "dl", "wo",
       "ts-t"},
  };
  return sets;
}

// As many as a language has with every tool of its kind, repeats and
// keywords that hold others among them.
const std::vector<std::string_view>& many_keywords() {
  static const std::vector<std::string_view> keywords = {
      "type:", "TYPE:",     "ty",         "noqa",   "@ts-", "ts-",
      "mypy:", "pyright:",  "wordwarden", "ignore", "dl",   "ch",
      "wa",    "rig",       "hw",         "yr",     "qa",   "c*",
      "*/",    "\xC3\xA9t", "ght",        "Pp",     "nOq",  "ed"};
  return keywords;
}

TEST(KeywordSearch, AgreesWithAPlainSearchOnRandomTexts) {
  std::mt19937 random(7);
  std::vector<std::vector<std::string_view>> sets = keyword_sets();
  sets.push_back(many_keywords());
  for (const auto& keywords : sets) {
    const KeywordSearch search(keywords);
    for (int round = 0; round < 3000; ++round) {
      const std::string text = random_text(random, round % 10 == 0 ? 300 : 70);
      SCOPED_TRACE(::testing::PrintToString(text));
      const bool expected = naive_found(text, keywords);
      ASSERT_EQ(search.found_in(text), expected);
      ASSERT_EQ(search.found_in_scalar(text), expected);
    }
  }
}

// Each place a keyword can fall relative to the 32-byte steps and the
// padded tail: every offset in texts of every length up to three steps,
// and never found one byte short.
TEST(KeywordSearch, FindsAKeywordAtEveryOffset) {
  for (const auto& keywords : keyword_sets()) {
    const KeywordSearch search(keywords);
    for (const std::string_view keyword : keywords) {
      for (std::size_t length = keyword.size(); length < 100; ++length) {
        for (std::size_t at = 0; at + keyword.size() <= length; ++at) {
          std::string text(length, '.');
          text.replace(at, keyword.size(), keyword);
          SCOPED_TRACE(text);
          ASSERT_TRUE(search.found_in(text));
          ASSERT_TRUE(search.found_in_scalar(text));
          if (keyword.size() < 2) continue;
          // Cut short by its last byte, it is no longer there (the other
          // keywords of a set are not made of dots).
          text[at + keyword.size() - 1] = '.';
          ASSERT_EQ(search.found_in(text), naive_found(text, keywords));
        }
      }
    }
  }
}

TEST(KeywordSearch, FindsEachOfManyKeywordsWhereverItStands) {
  const KeywordSearch search(many_keywords());
  for (const std::string_view keyword : many_keywords()) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text(70, '.');
      text.replace(at, keyword.size(), keyword);
      SCOPED_TRACE(text);
      ASSERT_TRUE(search.found_in(text));
      ASSERT_TRUE(search.found_in_scalar(text));
    }
  }
}

TEST(KeywordSearch, ComparesLettersInEitherCaseAndOtherBytesExactly) {
  constexpr std::string_view keywords[] = {"type:", "@ts-"};
  const KeywordSearch search(keywords);
  struct Case {
    std::string_view text;
    bool found;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"x = 1  # TyPe: ignore", true},
           {"// @TS-expect-error", true},
           {"type; typing: pe:", false},
           // `` ` `` and `@` share a low nibble; `T` and `t` a low one too.
           {"`ts-", false},
           {"@ts_", false},
           {"type\xC3\xA9:", false},
           {"", false},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(search.found_in(c.text), c.found);
    EXPECT_EQ(search.found_in_scalar(c.text), c.found);
  }
}

}  // namespace
}  // namespace hushtally::comments
