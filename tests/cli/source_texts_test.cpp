/*
 * Checks how a path is turned into text to show: FileTexts reads the disk, and ChangeTexts prefers
 * what a DiffMap holds. ScopedCwd makes the relative paths resolve inside the temporary tree. Text
 * that cannot be decoded gives nothing instead of broken bytes.
 */
#include "cli/source_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_tree.h"

namespace hushtally::cli {
namespace {

using testing::ScopedCwd;
using testing::TempTree;

TEST(FileTexts, GivesNothingForWhatCannotBeShown) {
  // The byte C3 opens a two-byte UTF-8 sequence that "(" cannot continue.
  TempTree tree({{"bad.py", "ok\n\xC3("}, {"dir/", ""}});
  ScopedCwd cwd(tree.root());
  ASSERT_EQ(::mkfifo("pipe.py", 0600), 0);
  const FileTexts texts;
  EXPECT_FALSE(texts.text_of("bad.py"));
  EXPECT_FALSE(texts.text_of("dir"));
  EXPECT_FALSE(texts.text_of("missing.py"));
  EXPECT_FALSE(texts.text_of(""));
  // The length of 8 keeps the embedded NUL, where a C string would end.
  EXPECT_FALSE(texts.text_of(std::string("bad.py\0x", 8)));
  // Opening a FIFO with no writer would block without O_NONBLOCK.
  EXPECT_FALSE(texts.text_of("pipe.py"));
}

TEST(FileTexts, GivesTheTextOfARegularFile) {
  TempTree tree({{std::string("a.py"), std::string("x = 1\r\n")}});
  ScopedCwd cwd(tree.root());
  EXPECT_EQ(FileTexts().text_of("a.py"), "x = 1\r\n");
}

TEST(ChangeTexts, ShowsWhatTheChangeGaveElseTheFile) {
  TempTree tree({{"disk.py", "on disk\n"}, {"range.py", "stale on disk\n"}});
  ScopedCwd cwd(tree.root());
  diff::DiffMap map;
  map["range.py"].new_text = "from git\n";
  // Creates an entry without new_text, so the lookup falls back to the disk.
  map["disk.py"];
  map["bad.py"].new_text = "\xC3(";
  const ChangeTexts texts(map);
  EXPECT_EQ(texts.text_of("range.py"), "from git\n");
  EXPECT_EQ(texts.text_of("disk.py"), "on disk\n");
  EXPECT_FALSE(texts.text_of("bad.py"));
  EXPECT_FALSE(texts.text_of("missing.py"));
}

TEST(FileTexts, DecodesPythonAsTheScanDoes) {
  const std::string latin1 = "# coding: latin-1\n# \xE9\n";
  // E9 in Latin-1 becomes C3 A9 in UTF-8. The .py name or the python3 line makes the coding
  // comment count; a.txt has neither.
  TempTree tree({{"a.py", latin1},
                 {"tool", "#!/usr/bin/env python3\n" + latin1},
                 {"a.txt", latin1},
                 {"lying.py", "# coding: euc-jp\n# \xFF\xFF\n"}});
  ScopedCwd cwd(tree.root());
  const FileTexts texts;
  EXPECT_EQ(texts.text_of("a.py"), "# coding: latin-1\n# \xC3\xA9\n");
  EXPECT_EQ(texts.text_of("tool"),
            "#!/usr/bin/env python3\n# coding: latin-1\n# \xC3\xA9\n");
  EXPECT_FALSE(texts.text_of("a.txt"));
  EXPECT_FALSE(texts.text_of("lying.py"));
}

}  // namespace
}  // namespace hushtally::cli
