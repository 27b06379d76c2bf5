#include "history/cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_tree.h"

namespace hushtally::history {
namespace {

using hushtally::testing::TempTree;

const BlobKey k_key{"0123456789abcdef0123456789abcdef01234567",
                    model::Language::python};

// Rules and messages hold every byte the entry's own syntax uses.
BlobResult awkward_result() {
  BlobResult result;
  result.scanned = true;
  result.records = {
      {model::Tool::ruff,
       true,
       false,
       util::CivilDate{2027, 1, 5},
       {"E501", "a rule: with 3:spaces\nand a line feed", ""}},
      {model::Tool::mypy, false, true, std::nullopt, {}},
  };
  result.errors = {{model::Tool::wordwarden, "unclosed\nblock 2:x"},
                   {std::nullopt, "stream did not contain valid UTF-8"}};
  return result;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CacheEntry, RoundTrips) {
  const std::string text = encode_entry(k_key, awkward_result(), "1.2.3");
  EXPECT_EQ(decode_entry(text, k_key, "1.2.3"), awkward_result());
  const BlobResult none;
  EXPECT_EQ(decode_entry(encode_entry(k_key, none, "1.2.3"), k_key, "1.2.3"),
            none);
}

TEST(CacheEntry, IsIgnoredWhenNotWholeOrNotThisOnes) {
  const std::string text = encode_entry(k_key, awkward_result(), "1.2.3");
  EXPECT_FALSE(decode_entry(text, k_key, "1.2.4"));
  EXPECT_FALSE(decode_entry(text, {k_key.id, model::Language::rust}, "1.2.3"));
  EXPECT_FALSE(
      decode_entry(text, {std::string(40, 'f'), k_key.language}, "1.2.3"));
  for (std::size_t cut = 0; cut < text.size(); cut += 7) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(decode_entry(text.substr(0, cut), k_key, "1.2.3"));
  }
  std::string flipped = text;
  flipped[text.find("E501")] = 'W';
  EXPECT_FALSE(decode_entry(flipped, k_key, "1.2.3"));
  // Another version's entry, checksum and all, claiming other counts.
  std::string other = encode_entry(k_key, BlobResult{}, "0.0.1");
  EXPECT_FALSE(decode_entry(other, k_key, "1.2.3"));
}

TEST(BlobCache, StoresAndLoadsOneFilePerKey) {
  TempTree tree;
  const BlobCache cache((tree / "cache").string(), "1.2.3");
  EXPECT_FALSE(cache.load(k_key));
  ASSERT_EQ(cache.store(k_key, awkward_result()), std::nullopt);
  EXPECT_EQ(cache.load(k_key), awkward_result());
  const std::string path = cache.path_of(k_key);
  EXPECT_EQ(path,
            (tree / "cache" / "01" / "23456789abcdef0123456789abcdef01234567.0")
                .string());
  EXPECT_EQ(read_all(path), encode_entry(k_key, awkward_result(), "1.2.3"));
  // Nothing but the entry is left in its directory.
  std::size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(tree / "cache" / "01")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);

  // A damaged entry is missing, and a store puts it right.
  tree.write("cache/01/23456789abcdef0123456789abcdef01234567.0", "junk");
  EXPECT_FALSE(cache.load(k_key));
  ASSERT_EQ(cache.store(k_key, BlobResult{}), std::nullopt);
  EXPECT_EQ(cache.load(k_key), BlobResult{});
  // Another version reads none of it.
  EXPECT_FALSE(BlobCache((tree / "cache").string(), "9.9.9").load(k_key));
}

TEST(BlobCache, NeverReadsThroughALink) {
  TempTree tree;
  const BlobCache cache((tree / "cache").string(), "1.2.3");
  const BlobCache elsewhere((tree / "other").string(), "1.2.3");
  ASSERT_EQ(elsewhere.store(k_key, awkward_result()), std::nullopt);
  std::filesystem::create_directories(tree / "cache" / "01");
  std::filesystem::create_symlink(elsewhere.path_of(k_key),
                                  cache.path_of(k_key));
  EXPECT_FALSE(cache.load(k_key));
}

TEST(BlobCache, SaysWhyItCannotStore) {
  TempTree tree(
      std::vector<std::pair<std::string, std::string>>{{"cache", "a file"}});
  const BlobCache cache((tree / "cache").string(), "1.2.3");
  const auto problem = cache.store(k_key, BlobResult{});
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find((tree / "cache").string()), std::string::npos)
      << *problem;
}

}  // namespace
}  // namespace hushtally::history
