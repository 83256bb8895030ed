#include "platform/directory_index.h"

#include <gtest/gtest.h>

namespace tessarv::platform {
namespace {

TEST(DirectoryIndexTest, FindsTheFirstNameOfEachFoldedSpelling) {
  const DirectoryIndex index({"other", "Data.txt", "DATA.TXT", "data.txt"});
  ASSERT_NE(index.findFolded("data.txt"), nullptr);
  EXPECT_STREQ(index.findFolded("data.txt"), "Data.txt");
  EXPECT_EQ(index.findFolded("DATA.TXT"), nullptr);  // the key must be folded
  EXPECT_EQ(index.findFolded("missing"), nullptr);
}

TEST(DirectoryIndexTest, TellsWhetherOtherNamesShareTheSpelling) {
  const DirectoryIndex index({"Data.txt", "other", "DATA.TXT"});
  bool twins = false;
  ASSERT_NE(index.findFolded("data.txt", &twins), nullptr);
  EXPECT_TRUE(twins);
  ASSERT_NE(index.findFolded("other", &twins), nullptr);
  EXPECT_FALSE(twins);
  twins = true;
  EXPECT_EQ(index.findFolded("missing", &twins), nullptr);
  EXPECT_FALSE(twins);
}

}  // namespace
}  // namespace tessarv::platform
