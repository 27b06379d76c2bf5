// Every input committed under fuzz/corpus/<target>/ (the seeds and each
// input a fuzzing run found a fault with) goes through the same check its
// fuzz target runs, so a fixed fault stays fixed in the ordinary suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "checks.h"

namespace hushtally::fuzz {

void PrintTo(const Target& target, std::ostream* os) {
  *os << target.name;
}

namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> inputs_of(std::string_view target) {
  std::vector<fs::path> inputs;
  const fs::path dir = fs::path(HUSHTALLY_FUZZ_CORPUS) / target;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputPassesTheTargetsCheck) {
  const std::vector<fs::path> inputs = inputs_of(GetParam().name);
  ASSERT_FALSE(inputs.empty()) << "no corpus for " << GetParam().name;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    EXPECT_EQ(GetParam().check(read_bytes(input)), std::nullopt);
  }
}

// Every prefix of a source cut after each of its characters leaves strings,
// comments and attributes unterminated at every position the source has.
TEST(FuzzCorpus, EveryPrefixOfAScanInputPassesTheCheck) {
  std::size_t sources = 0;
  for (const fs::path& input : inputs_of("scan")) {
    const std::string data = read_bytes(input);
    // The long inputs the fuzzer left behind would take too long here.
    if (data.empty() || data.size() > 1024) continue;
    ++sources;
    SCOPED_TRACE(input.filename().string());
    for (std::size_t end = 1; end <= data.size(); ++end) {
      // Cuts inside a character make text the pipeline never lexes.
      if (end < data.size() &&
          (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80) {
        continue;
      }
      const Verdict verdict = check_scan(std::string_view(data).substr(0, end));
      ASSERT_EQ(verdict, std::nullopt) << "cut after byte " << end;
    }
  }
  EXPECT_GE(sources, 10u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(k_targets),
                         [](const auto& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
}  // namespace hushtally::fuzz
