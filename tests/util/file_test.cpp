/*
 * Tests a FileReader that can read the start of a file, stay open, and later return the full
 * content. The reader holds at most one open file, so read_rest depends on a preceding successful
 * read_head, and another read in between ends that pairing. TempTree supplies the files on disk.
 */
#include "util/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/temp_tree.h"

namespace hushtally::util {
namespace {

using hushtally::testing::TempTree;

TEST(FileReader, ReadsTheHeadThenTheRestOfTheSameFile) {
  const std::string big = "#!/bin/sh\n" + std::string(100000, 'x') + "\nend";
  TempTree tree({{"big", big}, {"short", "ab"}, {"empty", ""}});
  FileReader reader;

  auto head = reader.read_head((tree / "big").string(), 256);
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head.value(), big.substr(0, 256));
  // The result includes the 256 bytes already handed out as the head, not just what follows them.
  auto whole = reader.read_rest();
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value(), big);
  // The file is closed once read whole.
  ASSERT_FALSE(reader.read_rest().ok());
  EXPECT_EQ(reader.read_rest().error().code, EBADF);

  // A head longer than the file is the file; what the longer file left in
  // the buffer never shows through.
  head = reader.read_head((tree / "short").string(), 256);
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head.value(), "ab");
  // The head already held both bytes, yet read_rest still succeeds and returns them.
  whole = reader.read_rest();
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value(), "ab");

  head = reader.read_head((tree / "empty").string(), 256);
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head.value(), "");
}

TEST(FileReader, AnotherReadClosesTheFileAHeadLeftOpen) {
  TempTree tree({{"a", "#!/bin/sh\necho a\n"}, {"b.sh", "echo b\n"}});
  FileReader reader;
  ASSERT_TRUE(reader.read_head((tree / "a").string(), 4).ok());
  auto other = reader.read((tree / "b.sh").string());
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value(), "echo b\n");
  EXPECT_FALSE(reader.read_rest().ok());

  ASSERT_TRUE(reader.read_head((tree / "a").string(), 4).ok());
  // A head that fails to open its file still gives up the earlier one, so read_rest cannot return
  // the content of "a" by mistake.
  EXPECT_FALSE(reader.read_head((tree / "missing").string(), 4).ok());
  EXPECT_FALSE(reader.read_rest().ok());
}

TEST(FileReader, TurnsAwayWhatIsNotARegularFileForAHeadToo) {
  TempTree tree({{"dir/", ""}, {"a", ""}});
  FileReader reader;
  auto head = reader.read_head((tree / "dir").string(), 4);
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().code, EISDIR);
  // /dev/zero never ends, so it has to be refused by its type and not by how much it yields.
  head = reader.read_head("/dev/zero", 4);
  ASSERT_FALSE(head.ok());
  EXPECT_TRUE(head.error().not_regular());
  EXPECT_FALSE(reader.read_rest().ok());
}

}  // namespace
}  // namespace hushtally::util
