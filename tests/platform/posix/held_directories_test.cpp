#include "platform/posix/held_directories.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "support/fake_clock.h"
#include "support/file_reads.h"
#include "support/temp_board.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::directoryOrder;
using tessarv::testing::FakeClock;
using tessarv::testing::TempDir;

// Directories whose time stamps are old enough to be trusted, so that
// lookups hold the area directory open and answer from its name index.
class HeldDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.makeDirectory("files/area");
    dir.write("files/area/one.zip", "1");
    dir.write("files/area/files.bbs", "");
    settle(1);
  }
  // Dates every directory on the way, each time on a new day, so that the
  // time stamps are trusted and differ from any taken before.
  void settle(int day) {
    for (const char* directory : {"files/area", "files", "."}) {
      if (dir.exists(directory)) dir.setDate(directory, 2000, 1, day);
    }
  }
  std::int64_t sizeOf(const std::string& path) {
    const std::optional<FoundFile> found = fs.findFirst(path);
    return found ? found->size : -1;
  }
  std::string readAll(std::string_view path) { return tessarv::testing::readAll(fs, path); }
  HostStatus openRead(std::string_view path) {
    std::unique_ptr<ReadableFile> file;
    return fs.openRead(path, ShareMode::Compatible, file);
  }

  TempDir dir;
  std::string startDirectory = std::filesystem::current_path().string();
  FakeClock clock;
  PosixFileSystem fs{DriveMap{{'C', dir.path()}}, clock};
};

TEST_F(HeldDirectoryTest, LookupsInAHeldDirectoryWalkNoPath) {
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(fs.heldDirectories(), 1u);
  const std::uint64_t walks = fs.walks();
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(sizeOf("c:files/area/one.zip"), 1);  // another spelling: held on its own
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\MISSING.ZIP"), -1);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(fs.walks(), walks + 1);
  EXPECT_EQ(fs.heldDirectories(), 2u);
}

// The held path must answer exactly as a walk does: exact twins first, then
// the first spelling in directory order; wildcards by directory order.
TEST_F(HeldDirectoryTest, AnswersAsTheWalkDoes) {
  dir.write("files/area/Data.txt", "22");
  dir.write("files/area/DATA.TXT", "333");
  dir.write("files/area/data.txt", "4444");
  dir.write("files/area/notes", "55555");
  dir.write("files/area/.hidden", "666666");
  dir.makeDirectory("files/area/sub.zip");
  settle(2);
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  ASSERT_EQ(fs.heldDirectories(), 1u);
  for (const char* name : {"DATA.TXT", "data.txt", "Data.txt", "dAtA.TxT", "NOTES.", "ONE.ZIP",
                           ".HIDDEN", "SUB.ZIP", "FILES.BBS", "NONE.TXT"}) {
    const std::string path = std::string("C:\\FILES\\AREA\\") + name;
    SCOPED_TRACE(path);
    const std::string content = readAll(path);
    const bool readable = content.find("<status") == std::string::npos && name[0] != '.';
    EXPECT_EQ(sizeOf(path), readable ? static_cast<std::int64_t>(content.size()) : -1);
  }
  std::int64_t firstText = -1;
  for (const std::string& name : directoryOrder(dir / "files/area")) {
    if (name == "Data.txt" || name == "DATA.TXT" || name == "data.txt") {
      firstText = static_cast<std::int64_t>(dir.read("files/area/" + name).size());
      break;
    }
  }
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\*.TXT"), firstText);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\SUB.*"), -1);
  EXPECT_EQ(fs.heldDirectories(), 1u);
}

// A directory read ahead (the next area) answers its pass from the facts
// taken with its names, exactly as the host answers each lookup: every kind
// of entry, twins, wildcards, a status the host cannot take.
TEST_F(HeldDirectoryTest, ADirectoryReadAheadAnswersAsTheHostDoes) {
  dir.write("files/area/Data.txt", "22");
  dir.write("files/area/DATA.TXT", "333");
  dir.write("files/area/empty.zip", "");
  dir.write("files/area/.hidden", "666666");
  dir.makeDirectory("files/area/sub.zip");
  dir.setDate("files/area/Data.txt", 1999, 3, 4);
  dir.setDate("files/area/DATA.TXT", 2024, 5, 6);
  const std::filesystem::path area = dir / "files/area";
  std::filesystem::create_symlink("one.zip", area / "link.zip");
  std::filesystem::create_symlink("gone.zip", area / "dangling.zip");
  std::filesystem::create_symlink("loop.zip", area / "loop.zip");
  ASSERT_EQ(::mkfifo((area / "pipe.zip").c_str(), 0600), 0);
  settle(2);
  PosixFileSystem plain{DriveMap{{'C', dir.path()}}, clock};
  fs.readAhead("C:\\FILES\\AREA\\FILES.BBS");
  for (PosixFileSystem* files : {&fs, &plain}) {
    std::unique_ptr<ReadableFile> file;
    ASSERT_EQ(files->openRead("C:\\FILES\\AREA\\FILES.BBS", ShareMode::Exclusive, file),
              HostStatus::Ok);
  }
  EXPECT_EQ(fs.indexes().listedAhead(), 1u);
  EXPECT_EQ(plain.indexes().listedAhead(), 0u);
  for (const char* name :
       {"DATA.TXT", "data.txt", "Data.txt", "ONE.ZIP", "EMPTY.ZIP", ".HIDDEN", "SUB.ZIP",
        "LINK.ZIP", "DANGLING.ZIP", "LOOP.ZIP", "PIPE.ZIP", "NONE.TXT", "*.TXT", "*.ZIP", "L*.*"}) {
    const std::string path = std::string("C:\\FILES\\AREA\\") + name;
    SCOPED_TRACE(path);
    const std::optional<FoundFile> ahead = fs.findFirst(path);
    const std::optional<FoundFile> asked = plain.findFirst(path);
    ASSERT_EQ(ahead.has_value(), asked.has_value());
    if (ahead) {
      EXPECT_EQ(ahead->size, asked->size);
      EXPECT_EQ(ahead->dosDate, asked->dosDate);
    }
    EXPECT_EQ(fs.lastSearchStatus(), plain.lastSearchStatus());
  }
  EXPECT_EQ(fs.heldDirectories(), 1u);

  // The facts are those of the pass that took them: a file rewritten in
  // place (the directory's stamp unchanged) shows as it is now in the next
  // pass over the same directory.
  dir.write("files/area/one.zip", "4444");
  settle(2);
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(fs.openRead("C:\\FILES\\AREA\\FILES.BBS", ShareMode::Exclusive, file), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 4);
  EXPECT_EQ(fs.indexes().listedAhead(), 1u);
}

// Opening a file holds its directory, so that an area's FILES.BBS is probed
// and opened through the held area directory, and the lookups of the pass
// that follows walk no path.
TEST_F(HeldDirectoryTest, OpeningAFileHoldsItsDirectoryForTheLookupsThatFollow) {
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(fs.heldDirectories(), 1u);
  const std::uint64_t walks = fs.walks();
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\MISSING.ZIP"), -1);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(fs.walks(), walks);
  EXPECT_EQ(fs.heldDirectories(), 1u);
}

// Within a pass the held index answers, found or not, with no status call of
// the directory; a file found is taken as it is now. Names that came or went
// are seen from the next check, which opening a file there brings.
TEST_F(HeldDirectoryTest, SeesFilesAppearAndDisappearFromTheNextCheck) {
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  dir.write("files/area/two.zip", "22");
  settle(2);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\TWO.ZIP"), -1);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\TWO.ZIP"), 2);
  dir.write("files/area/two.zip", "2222");
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\TWO.ZIP"), 4);
  ASSERT_EQ(std::rename((dir / "files/area/one.zip").c_str(), (dir / "files/area/uno.zip").c_str()),
            0);
  settle(3);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), -1);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\UNO.ZIP"), 1);
  ASSERT_EQ(std::remove((dir / "files/area/two.zip").c_str()), 0);
  settle(4);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\TWO.ZIP"), -1);
  EXPECT_EQ(fs.heldDirectories(), 1u);
}

// A held directory keeps its index from the cache between lookups; lookups in
// other directories push indexes out of the cache (16 at most) while it stays
// held, and it answers as before all the same.
TEST_F(HeldDirectoryTest, AHeldDirectoryAnswersWhileOtherIndexesComeAndGo) {
  for (int i = 0; i < 24; ++i) {
    const std::string other = "files/other" + std::to_string(i);
    dir.write(other + "/x.zip", "22");
    dir.setDate(other, 2000, 1, 1);
  }
  settle(2);
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  const std::uint64_t walks = fs.walks();
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sizeOf("C:\\FILES\\OTHER" + std::to_string(i) + "\\X.ZIP"), 2);
    EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
    EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\MISSING.ZIP"), -1);
  }
  EXPECT_EQ(fs.walks(), walks + 24);  // the area stayed held throughout
  EXPECT_LE(fs.indexes().size(), DirectoryIndexCache::kDefaultMaxDirectories);
}

// A file in a held directory is opened there without a walk, by the walk's
// rule for names; whatever the held index cannot answer for sure (a file
// gone, a twin spelling, a new name) takes the walk and its answer.
TEST_F(HeldDirectoryTest, OpensAFileInAHeldDirectoryWithoutAWalk) {
  dir.write("files/area/Notes.txt", "notes");
  dir.write("files/area/gone.txt", "gone");
  settle(2);
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  const std::uint64_t walks = fs.walks();
  EXPECT_EQ(readAll("C:\\FILES\\AREA\\NOTES.TXT"), "notes");
  EXPECT_EQ(readAll("C:\\FILES\\AREA\\notes.txt"), "notes");
  EXPECT_EQ(fs.walks(), walks);
  ASSERT_EQ(std::remove((dir / "files/area/gone.txt").c_str()), 0);
  EXPECT_EQ(openRead("C:\\FILES\\AREA\\GONE.TXT"), HostStatus::NotFound);
  EXPECT_EQ(openRead("C:\\FILES\\AREA\\NONE.TXT"), HostStatus::NotFound);
  EXPECT_EQ(openRead("C:\\FILES\\AREA"), HostStatus::IsDirectory);
  EXPECT_EQ(fs.walks(), walks + 3);
}

// Opening a file in the directory (as each pass over FILES.BBS begins) makes
// the next lookup check the directory and all above it in full.
TEST_F(HeldDirectoryTest, OpeningAFileThereMakesTheNextLookupCheckTheWholePath) {
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  // The area is replaced by another directory of the same name.
  ASSERT_EQ(std::rename((dir / "files/area").c_str(), (dir / "files/old").c_str()), 0);
  dir.write("files/area/one.zip", "12345");
  dir.write("files/area/files.bbs", "");
  dir.setDate("files/old", 2000, 1, 2);
  settle(2);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 5);

  // An exact twin appears beside the name found ignoring case.
  dir.write("files/area/ONE.ZIP", "123");
  settle(3);
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 3);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\one.zip"), 5);
}

// A change made meanwhile by someone else (here an exact twin beside a name
// found ignoring case) is seen at the next full check, which comes once a
// second; the clock is read once per batch of lookups.
TEST_F(HeldDirectoryTest, TheWholePathIsCheckedOnceASecond) {
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  dir.write("files/area/ONE.ZIP", "123");
  settle(2);
  clock.advance(HeldDirectories::kCheckSeconds);
  for (int i = 0; i < 2 * HeldDirectories::kLookupsPerClockRead; ++i) {
    ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1) << i;
  }
  clock.advance(0.01);
  int lookups = 1;
  while (sizeOf("C:\\FILES\\AREA\\ONE.ZIP") == 1 &&
         lookups <= HeldDirectories::kLookupsPerClockRead) {
    ++lookups;
  }
  EXPECT_LE(lookups, HeldDirectories::kLookupsPerClockRead);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 3);
  EXPECT_EQ(fs.heldDirectories(), 1u);
}

// The run's own changes beside the areas (its lock file, its temporaries and
// their renames into place) leave the held directories and their indexes
// trusted: lookups walk no path again, and the lists are found as the run
// left them.
TEST_F(HeldDirectoryTest, TheRunsOwnChangesKeepTheDirectoriesTrusted) {
  PosixFileSystem here{DriveMap{{'C', dir.path()}}, clock};
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::unique_ptr<RunLock> lock;
  std::unique_ptr<WritableFile> list;
  ASSERT_EQ(here.lockRun(lock), HostStatus::Ok);
  ASSERT_EQ(here.openWrite("ALLFILES.LST", list), HostStatus::Ok);
  ASSERT_TRUE(here.findFirst("FILES\\AREA\\ONE.ZIP"));
  const std::uint64_t walks = here.walks();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(here.findFirst("FILES\\AREA\\ONE.ZIP"));
  ASSERT_EQ(list->append("line\r\n"), HostStatus::Ok);
  ASSERT_EQ(list->sync(), HostStatus::Ok);
  ASSERT_EQ(list->commit(), HostStatus::Ok);
  EXPECT_TRUE(here.findFirst("FILES\\AREA\\ONE.ZIP"));
  EXPECT_EQ(here.walks(), walks);
  EXPECT_EQ(here.heldDirectories(), 1u);
  // The list renamed into place is in the index of its directory.
  EXPECT_EQ(here.findFirst("allfiles.lst")->size, 6);
  ASSERT_EQ(::chdir(startDirectory.c_str()), 0);
}

TEST_F(HeldDirectoryTest, ADirectoryChangedTooRecentlyIsNotHeld) {
  dir.write("files/area/two.zip", "22");  // stamps the area with the present time
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(sizeOf("C:\\FILES\\AREA\\TWO.ZIP"), 2);
  EXPECT_EQ(fs.heldDirectories(), 0u);
}

// The descriptor the next open would take (-1 when none is left).
int lowestFreeDescriptor() {
  const int fd = ::dup(0);
  if (fd >= 0) ::close(fd);
  return fd;
}

// Held directories must never cost the program a descriptor it needs: none
// is held close to the limit, and an open that meets the limit lets the held
// ones go.
TEST_F(HeldDirectoryTest, HeldDirectoriesNeverTakeADescriptorAnOpenNeeds) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Every call made under the tight limit is made once before, so that a
  // sanitizer's first look at a type needs no descriptor of its own.
  ASSERT_EQ(openRead("C:\\FILES\\AREA\\FILES.BBS"), HostStatus::Ok);
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  ASSERT_EQ(fs.heldDirectories(), 1u);
  const int lowestFree = lowestFreeDescriptor();
  ASSERT_GE(lowestFree, 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);  // no descriptor left
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const HostStatus opened = openRead("C:\\FILES\\AREA\\FILES.BBS");
  const std::size_t heldAfterOpen = fs.heldDirectories();
  tight.rlim_cur = static_cast<rlim_t>(lowestFree) + 8;  // a few left: not enough to hold one
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const std::int64_t size = sizeOf("C:\\FILES\\AREA\\ONE.ZIP");
  const std::size_t heldAfterLookup = fs.heldDirectories();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(opened, HostStatus::Ok);
  EXPECT_EQ(heldAfterOpen, 0u);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(heldAfterLookup, 0u);
}

// The limit is not read at every hold, but one lowered meanwhile by someone
// else is seen within a second: no directory is held close to it.
TEST_F(HeldDirectoryTest, ALimitLoweredMeanwhileIsSeenWithinASecond) {
  dir.makeDirectory("files/other");
  dir.write("files/other/two.zip", "22");
  dir.setDate("files/other", 2000, 1, 2);
  settle(2);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(sizeOf("C:\\FILES\\AREA\\ONE.ZIP"), 1);
  ASSERT_EQ(fs.heldDirectories(), 1u);
  const int lowestFree = lowestFreeDescriptor();
  ASSERT_GE(lowestFree, 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree) + 8;  // not enough to hold one more
  clock.advance(HeldDirectories::kCheckSeconds + 0.01);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const std::int64_t size = sizeOf("C:\\FILES\\OTHER\\TWO.ZIP");
  const std::size_t held = fs.heldDirectories();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(held, 1u);
}

}  // namespace
}  // namespace tessarv::platform
