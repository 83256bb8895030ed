/*
 * Checks that a temporary name is matched to its own list and not to another.
 */
#include "platform/temporary_list_name.h"

#include <gtest/gtest.h>

namespace tessarv::platform {
namespace {

TEST(TemporaryListNameTest, TemporaryNamesAreTold) {
  EXPECT_TRUE(isTemporaryOf(".ALLFILES.LST.tessarv-a1B2c3", "ALLFILES.LST"));
  // Each name misses in one way: five or seven characters after the hyphen instead of six, a dot
  // among the six, lower case, no leading dot, another tag, another list, no suffix.
  for (const char* other : {".ALLFILES.LST.tessarv-a1B2c", ".ALLFILES.LST.tessarv-a1B2c3d",
                            ".ALLFILES.LST.tessarv-a1B2c.", ".allfiles.lst.tessarv-a1B2c3",
                            "ALLFILES.LST.tessarv-a1B2c3", ".ALLFILES.LST.bak-a1B2c3",
                            ".NEWFILES.LST.tessarv-a1B2c3", ".ALLFILES.LST"}) {
    EXPECT_FALSE(isTemporaryOf(other, "ALLFILES.LST")) << other;
  }
}

TEST(TemporaryListNameTest, AFreshNameIsATemporaryOfItsList) {
  const std::string name = temporaryListName("ALLFILES.LST");
  EXPECT_TRUE(isTemporaryOf(name, "ALLFILES.LST")) << name;
  EXPECT_FALSE(isTemporaryOf(name, "NEWFILES.LST")) << name;
}

}  // namespace
}  // namespace tessarv::platform
