/*
 * Checks a short-lived snapshot of one directory's names and the lookup of a name among them. The
 * caller passes the clock reading to both keep and find, so the tests set the age of a snapshot
 * without waiting.
 */
#include "platform/name_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarv::platform {
namespace {

TEST(NameSnapshot, KeepsOneDirectorysNamesForASecond) {
  NameSnapshot snapshot;
  EXPECT_EQ(snapshot.find("C:\\A\\", 0), nullptr);
  const DirectoryIndex& kept = snapshot.keep("C:\\A\\", DirectoryIndex({"one.zip"}), 10.0);
  // Compares addresses: find must give the very index that keep returned, not a copy.
  EXPECT_EQ(snapshot.find("C:\\A\\", 10.0), &kept);
  // An age of exactly one second is still accepted.
  EXPECT_EQ(snapshot.find("C:\\A\\", 11.0), &kept);
  EXPECT_EQ(snapshot.find("C:\\A\\", 11.5), nullptr);  // too old
  EXPECT_EQ(snapshot.find("C:\\A\\", 9.0), nullptr);   // a clock that went back
  EXPECT_EQ(snapshot.find("C:\\B\\", 10.0), nullptr);
  snapshot.keep("C:\\B\\", DirectoryIndex({"two.zip"}), 12.0);
  EXPECT_EQ(snapshot.find("C:\\A\\", 12.0), nullptr);  // one directory at a time
  ASSERT_NE(snapshot.find("C:\\B\\", 12.0), nullptr);
  snapshot.clear();
  EXPECT_EQ(snapshot.find("C:\\B\\", 12.0), nullptr);
}

TEST(NameSnapshot, ExactNameFirstThenIgnoringCase) {
  // Two names differ in case alone, so their order here decides which one a spelling that matches
  // neither exactly will find.
  const DirectoryIndex names({"Twin.readme", "twin.readme", "AmigaFax1_42.lha"});
  const struct {
    const char* name;
    const char* found;  // nullptr: none
  } cases[] = {
      {"twin.readme", "twin.readme"},           {"Twin.readme", "Twin.readme"},
      {"TWIN.README", "Twin.readme"},  // the first in directory order
      {"amigafax1_42.LHA", "AmigaFax1_42.lha"}, {"AmigaFax1_42", nullptr},
  };
  for (const auto& c : cases) {
    const char* found = exactOrFolded(names, c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      // The result is the directory's own spelling, not the one asked for.
      EXPECT_STREQ(found, c.found);
    }
  }
}

}  // namespace
}  // namespace tessarv::platform
