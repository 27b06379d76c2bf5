#include "history/cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "configs/table.h"
#include "support/temp_tree.h"
#include "tools/registry.h"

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
      {tools::tool_id("ruff"),
       true,
       false,
       util::CivilDate{2027, 1, 5},
       {"E501", "a rule: with 3:spaces\nand a line feed", ""}},
      {tools::tool_id("mypy"), false, true, std::nullopt, {}},
  };
  result.errors = {{tools::tool_id("wordwarden"), "unclosed\nblock 2:x"},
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

// The blob of k_key read as a pyproject.toml by two of its tools.
const BlobKey k_config{k_key.id, model::Language::toml, 1, 0b101};

TEST(CacheEntry, NamesTheConfigurationFileItsBlobIsReadAs) {
  ASSERT_EQ(configs::k_config_files[0].name, "pyproject.toml");
  const std::string text = encode_entry(k_config, awkward_result(), "1.2.3");
  EXPECT_EQ(decode_entry(text, k_config, "1.2.3"), awkward_result());
  BlobKey plain = k_config;
  plain.config = 0;
  plain.config_tools = 0;
  BlobKey other_tools = k_config;
  other_tools.config_tools = 0b100;
  BlobKey other_file = k_config;
  other_file.config = 2;
  for (const BlobKey& key : {plain, other_tools, other_file}) {
    EXPECT_FALSE(decode_entry(text, key, "1.2.3"));
  }
  // Each is its own entry of the pack.
  TempTree tree;
  const std::string dir = (tree / "cache").string();
  BlobCache cache = BlobCache::open(dir, "1.2.3");
  cache.add(k_config, awkward_result());
  cache.add(plain, BlobResult{});
  ASSERT_EQ(cache.save(), std::nullopt);
  const BlobCache again = BlobCache::open(dir, "1.2.3");
  ASSERT_NE(again.find(k_config), nullptr);
  EXPECT_EQ(*again.find(k_config), awkward_result());
  ASSERT_NE(again.find(plain), nullptr);
  EXPECT_EQ(*again.find(plain), BlobResult{});
  EXPECT_EQ(again.find(other_tools), nullptr);
}

const BlobKey k_other{std::string(40, 'b'), model::Language::rust};

TEST(BlobCache, KeepsItsEntriesInOnePackPerVersion) {
  TempTree tree;
  const std::string dir = (tree / "cache").string();
  BlobCache cache = BlobCache::open(dir, "1.2.3");
  EXPECT_EQ(cache.find(k_key), nullptr);
  EXPECT_EQ(cache.path(), dir + "/hushtally-1.2.3.pack");
  cache.add(k_key, awkward_result());
  cache.add(k_other, BlobResult{});
  ASSERT_EQ(cache.save(), std::nullopt);
  // Written whole, in key order, and nothing left beside it.
  EXPECT_EQ(read_all(cache.path()),
            pack_of({encode_entry(k_key, awkward_result(), "1.2.3"),
                     encode_entry(k_other, BlobResult{}, "1.2.3")}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  const BlobCache again = BlobCache::open(dir, "1.2.3");
  ASSERT_NE(again.find(k_key), nullptr);
  EXPECT_EQ(*again.find(k_key), awkward_result());
  EXPECT_EQ(*again.find(k_other), BlobResult{});
  // Another version reads none of it.
  EXPECT_EQ(BlobCache::open(dir, "9.9.9").find(k_key), nullptr);
}

TEST(BlobCache, IgnoresWhatIsDamagedAndWritesItAgain) {
  TempTree tree;
  const std::string dir = (tree / "cache").string();
  const std::string good = encode_entry(k_other, BlobResult{}, "1.2.3");
  std::string damaged = encode_entry(k_key, awkward_result(), "1.2.3");
  damaged[damaged.find("E501")] = 'W';
  const std::string foreign = encode_entry(k_key, BlobResult{}, "0.0.1");
  struct Row {
    const char* name;
    std::string pack;
  };
  const Row rows[] = {
      {"DamagedEntry", pack_of({damaged, good})},
      {"AnotherVersionsEntry", pack_of({foreign, good})},
      {"CutShort",
       pack_of({good, damaged}).substr(0, pack_of({good}).size() + 9)},
      {"NotAPack", "junk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/hushtally-1.2.3.pack", std::ios::binary) << row.pack;
    BlobCache cache = BlobCache::open(dir, "1.2.3");
    EXPECT_EQ(cache.find(k_key), nullptr);
    // Saved even with nothing added: what was ignored goes.
    ASSERT_EQ(cache.save(), std::nullopt);
    const BlobCache saved = BlobCache::open(dir, "1.2.3");
    EXPECT_EQ(saved.find(k_key), nullptr);
    EXPECT_EQ(saved.find(k_other) != nullptr, row.pack != "junk");
  }
}

TEST(BlobCache, ReadsABigPackOnSeveralThreads) {
  TempTree tree;
  const std::string dir = (tree / "cache").string();
  BlobCache cache = BlobCache::open(dir, "1.2.3");
  std::vector<BlobKey> keys;
  for (int i = 0; i < 2000; ++i) {
    std::string id = std::to_string(i);
    id.insert(0, 40 - id.size(), 'c');
    keys.push_back({id, model::Language::typescript});
    cache.add(keys.back(), i % 2 == 0 ? awkward_result() : BlobResult{});
  }
  ASSERT_EQ(cache.save(), std::nullopt);
  const BlobCache read = BlobCache::open(dir, "1.2.3", 4);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const BlobResult* found = read.find(keys[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i % 2 == 0 ? awkward_result() : BlobResult{});
  }
}

TEST(BlobCache, NeverReadsThroughALink) {
  TempTree tree;
  BlobCache elsewhere = BlobCache::open((tree / "other").string(), "1.2.3");
  elsewhere.add(k_key, awkward_result());
  ASSERT_EQ(elsewhere.save(), std::nullopt);
  std::filesystem::create_directories(tree / "cache");
  std::filesystem::create_symlink(elsewhere.path(),
                                  tree / "cache" / "hushtally-1.2.3.pack");
  EXPECT_EQ(BlobCache::open((tree / "cache").string(), "1.2.3").find(k_key),
            nullptr);
}

TEST(BlobCache, SaysWhyItCannotSave) {
  TempTree tree(
      std::vector<std::pair<std::string, std::string>>{{"cache", "a file"}});
  BlobCache cache = BlobCache::open((tree / "cache").string(), "1.2.3");
  cache.add(k_key, BlobResult{});
  const auto problem = cache.save();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find((tree / "cache").string()), std::string::npos)
      << *problem;
}

}  // namespace
}  // namespace hushtally::history
