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

TEST_F(LookupFile, AFailedSearchLeavesTheFactsAsTheyWere) {
  fixture.files.addDirectory("C:\\AREA\\GAME.ZIP");
  run.facts.size = 1234;
  run.facts.date = "01-02-93";
  EXPECT_FALSE(lookupFile(run, "C:\\AREA\\MISSING.ZIP"));
  EXPECT_FALSE(lookupFile(run, "C:\\AREA\\GAME.ZIP"));  // a directory is not found
  EXPECT_EQ(run.facts.size, 1234);
  EXPECT_EQ(run.facts.date, "01-02-93");
  EXPECT_EQ(run.policy.lastErrorCode(), core::FileErrorCode::None);
}

TEST_F(LookupFile, AFoundFileOverwritesSizeAndDate) {
  fixture.files.addFile("C:\\AREA\\BIG.ARC", "", 0x1A4F);
  fixture.files.entry("C:\\AREA\\BIG.ARC").size = std::int64_t{3} << 30;  // 3 GiB
  run.facts.size = 7;
  run.facts.date = "09-09-99";
  lookupFile(run, "C:\\AREA\\BIG.ARC");
  EXPECT_EQ(run.facts.size, std::int64_t{3221225472});
  EXPECT_EQ(run.facts.date, "02-15-93");
}

TEST_F(LookupFile, AnEmptyFileGivesSizeZeroWithItsDate) {
  fixture.files.addFile("C:\\AREA\\EMPTY.TXT", "", 0);
  run.facts.clear();
  run.facts.size = 99;
  EXPECT_TRUE(lookupFile(run, "C:\\AREA\\EMPTY.TXT"));
  EXPECT_EQ(run.facts.size, 0);
  EXPECT_EQ(run.facts.date, "00-00-80");
}

}  // namespace
}  // namespace tessarv::listing
