// Host names looked up through the directories that lookups hold: from the
// name index, with no walk for a word that names nothing, exact twins first,
// and a file added meanwhile seen at the next check.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "support/fake_clock.h"
#include "support/temp_board.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::FakeClock;
using tessarv::testing::TempDir;

class PosixHostNameLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("files/area/AmigaFax1_42.lha", "1");
    dir.write("files/area/Twin.readme", "22");
    dir.write("files/area/twin.readme", "333");
    dir.write("files/area/files.bbs", "");
    settle(1);
    ASSERT_TRUE(fs.findFirst("C:\\FILES\\AREA\\FILES.BBS"));  // holds the area
    ASSERT_EQ(fs.heldDirectories(), 1u);
  }
  // Dates every directory on the way on a new day, so that its stamps are
  // trusted and differ from any taken before.
  void settle(int day) {
    for (const char* directory : {"files/area", "files", "."}) dir.setDate(directory, 2000, 1, day);
  }
  std::int64_t sizeOf(std::string_view name) {
    const std::optional<FoundFile> found = fs.findHostName("C:\\FILES\\AREA\\", name);
    return found ? found->size : -1;
  }

  TempDir dir;
  FakeClock clock;
  PosixFileSystem fs{DriveMap{{'C', dir.path()}}, clock};
};

TEST_F(PosixHostNameLookup, AnswersFromTheHeldIndexExactTwinsFirst) {
  const std::uint64_t walks = fs.walks();
  const std::uint64_t builds = fs.indexes().builds();
  EXPECT_EQ(sizeOf("AmigaFax1_42.lha"), 1);
  EXPECT_EQ(sizeOf("AMIGAFAX1_42.LHA"), 1);
  EXPECT_EQ(sizeOf("Twin.readme"), 2);
  EXPECT_EQ(sizeOf("twin.readme"), 3);
  const std::int64_t either = sizeOf("TWIN.README");
  EXPECT_TRUE(either == 2 || either == 3);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(sizeOf("Description"), -1);
  EXPECT_EQ(fs.walks(), walks);
  EXPECT_EQ(fs.indexes().builds(), builds);
}

TEST_F(PosixHostNameLookup, AFileAddedIsSeenAtTheNextCheck) {
  EXPECT_EQ(sizeOf("late.readme"), -1);
  dir.write("files/area/late.readme", "4444");
  settle(2);
  clock.advance(2.0);  // past the held directory's next full check
  EXPECT_EQ(sizeOf("late.readme"), 4);

  dir.write("files/area/later.readme", "55555");
  settle(3);
  std::unique_ptr<ReadableFile> file;  // a new pass over FILES.BBS
  ASSERT_EQ(fs.openRead("C:\\FILES\\AREA\\FILES.BBS", ShareMode::Compatible, file), HostStatus::Ok);
  EXPECT_EQ(sizeOf("later.readme"), 5);
}

// A directory changed too recently to be held answers from a snapshot of its
// names, read again after a second.
TEST(PosixHostNameLookupFresh, ADirectoryNotHeldIsReadOncePerSecond) {
  TempDir dir;
  dir.write("area/AmigaFax1_42.lha", "1");
  FakeClock clock;
  PosixFileSystem fs{DriveMap{{'C', dir.path()}}, clock};
  const auto sizeOf = [&](std::string_view name) {
    const std::optional<FoundFile> found = fs.findHostName("C:\\AREA\\", name);
    return found ? found->size : -1;
  };
  EXPECT_EQ(sizeOf("amigafax1_42.lha"), 1);
  const std::uint64_t walks = fs.walks();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(sizeOf("Description"), -1);
  EXPECT_EQ(fs.heldDirectories(), 0u);
  EXPECT_EQ(fs.walks(), walks);
  dir.write("area/late.readme", "22");
  clock.advance(2.0);
  EXPECT_EQ(sizeOf("late.readme"), 2);
  EXPECT_EQ(fs.walks(), walks + 1);
}

}  // namespace
}  // namespace tessarv::platform
