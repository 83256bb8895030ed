/*
 * Tests lookupFile, which turns a directory search into an optional size and short date. A path
 * that is missing or names a directory gives an empty result and leaves the last error code at
 * None.
 */
#include "listing/file_lookup.h"

#include <gtest/gtest.h>

#include "list_files_fixture.h"

namespace tessarv::listing {
namespace {

class LookupFile : public ::testing::Test {
 protected:
  testing::ListRun fixture;
  core::Run& run = fixture.run;
};

TEST_F(LookupFile, AFailedSearchFindsNothingAndIsNoFailure) {
  fixture.files.addDirectory("C:\\AREA\\GAME.ZIP");
  EXPECT_FALSE(lookupFile(run.files(), "C:\\AREA\\MISSING.ZIP"));
  EXPECT_FALSE(lookupFile(run.files(), "C:\\AREA\\GAME.ZIP"));  // a directory is not found
  EXPECT_EQ(run.policy.lastErrorCode(), core::FileErrorCode::None);
}

TEST_F(LookupFile, AFoundFileGivesItsSizeAndDate) {
  fixture.files.addFile("C:\\AREA\\BIG.ARC", "", 0x1A4F);
  // Set on the entry itself, so a size beyond 32 bits needs no real content.
  fixture.files.entry("C:\\AREA\\BIG.ARC").size = std::int64_t{3} << 30;  // 3 GiB
  std::optional<core::FileFacts> facts = lookupFile(run.files(), "C:\\AREA\\BIG.ARC");
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->size, std::int64_t{3221225472});
  // 0x1A4F is 13 * 512 + 2 * 32 + 15: year 1980 + 13, month 2, day 15.
  EXPECT_EQ(facts->date, "02-15-93");
}

TEST_F(LookupFile, AnEmptyFileGivesSizeZeroWithItsDate) {
  fixture.files.addFile("C:\\AREA\\EMPTY.TXT", "", 0);
  std::optional<core::FileFacts> facts = lookupFile(run.files(), "C:\\AREA\\EMPTY.TXT");
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->size, 0);
  EXPECT_EQ(facts->date, "00-00-80");
}

}  // namespace
}  // namespace tessarv::listing
