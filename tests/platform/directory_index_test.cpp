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
  // Its position, by which a host keeps each name's facts beside the index.
  EXPECT_EQ(index.positionOf(index.findFolded("data.txt")), 1u);
  EXPECT_EQ(index.positionOf(index.findFolded("other")), 0u);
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

// The index addresses its text with 32 bits; a name past its limit is refused
// whole and leaves the index as it was.
TEST(DirectoryIndexTest, RefusesANameBeyondItsTextLimit) {
  DirectoryIndex index(10);  // "abc" and "defgh" with their NULs take exactly 10
  EXPECT_TRUE(index.add("abc"));
  EXPECT_TRUE(index.add("defgh"));
  EXPECT_FALSE(index.add("i"));
  EXPECT_EQ(index.names(), (std::vector<std::string>{"abc", "defgh"}));
  EXPECT_EQ(index.findFolded("i"), nullptr);
  EXPECT_STREQ(index.findFolded("defgh"), "defgh");
}

}  // namespace
}  // namespace tessarv::platform
