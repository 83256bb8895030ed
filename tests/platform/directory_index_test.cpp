#include "platform/directory_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_path.h"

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

// A name in any case finds what its folded spelling finds, twins included;
// only a-z fold.
TEST(DirectoryIndexTest, FindsANameInAnyCaseAsItsFoldedSpelling) {
  const DirectoryIndex index({"other", "Data.txt", "DATA.TXT", "\x8e.TXT", "a1"});
  for (const char* name :
       {"data.txt", "DATA.TXT", "dAtA.TxT", "OTHER", "\x8e.txt", "\x84.txt", "A1", "missing"}) {
    SCOPED_TRACE(name);
    bool twins = false;
    bool foldedTwins = false;
    EXPECT_EQ(index.find(name, &twins), index.findFolded(foldCase(name), &foldedTwins));
    EXPECT_EQ(twins, foldedTwins);
  }
  EXPECT_STREQ(index.find("DATA.TXT"), "Data.txt");
  EXPECT_EQ(index.find("\x84.TXT"), nullptr);
}

// Room made ahead, batch by batch as a directory is read, changes nothing
// that the index answers.
TEST(DirectoryIndexTest, RoomMadeAheadAnswersAsNameByName) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("Name" + std::to_string(i % 4000) + ".ZIP");
  const DirectoryIndex byName(names);
  DirectoryIndex batched;
  batched.reserve(0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % 700 == 0) batched.reserve(std::min<std::size_t>(700, names.size() - i));
    ASSERT_TRUE(batched.add(names[i]));
  }
  batched.reserve(100000);  // more than will come
  EXPECT_EQ(batched.names(), names);
  for (const std::string& name : names) {
    bool twins = false;
    bool byNameTwins = false;
    ASSERT_EQ(batched.positionOf(batched.find(name, &twins)),
              byName.positionOf(byName.find(name, &byNameTwins)));
    EXPECT_EQ(twins, byNameTwins);
  }
  EXPECT_EQ(batched.find("name4000.zip"), nullptr);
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

// Names of every length up to the longest a block holds, spread over many
// blocks: each is found, keeps its position, and survives a copy; a longer
// one is refused.
TEST(DirectoryIndexTest, KeepsManyNamesOfAnyLengthAcrossItsBlocks) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 30000; ++i) {
    const std::size_t length = i % 97 == 0 ? 200 + i % 300 : 1 + i % 13;
    std::string name = std::to_string(i) + "_";
    name.resize(std::max(name.size(), length), 'x');
    names.push_back(name);
  }
  names.push_back(std::string(DirectoryIndex::kMaxNameBytes, 'L'));
  names.push_back("after");
  DirectoryIndex index(names);
  EXPECT_EQ(index.names(), names);
  const DirectoryIndex copy = index;
  for (const DirectoryIndex* each : {static_cast<const DirectoryIndex*>(&index), &copy}) {
    for (std::size_t i = 0; i < names.size(); i += i + 3 < names.size() ? 7 : 1) {
      const char* found = each->findFolded(foldCase(names[i]));
      ASSERT_NE(found, nullptr) << i;
      EXPECT_STREQ(found, names[i].c_str());
      EXPECT_EQ(each->positionOf(found), i);
      EXPECT_EQ(each->name(i), names[i]);
    }
  }
  EXPECT_FALSE(index.add(std::string(DirectoryIndex::kMaxNameBytes + 1, 'M')));
  EXPECT_TRUE(index.add("last"));
  EXPECT_EQ(index.positionOf(index.findFolded("last")), names.size());
}

}  // namespace
}  // namespace tessarv::platform
