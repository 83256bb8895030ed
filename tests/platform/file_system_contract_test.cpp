// What the file layer relies on from every host's FileSystem, run against the
// implementation that the build compiles (POSIX or Windows) on a real
// temporary folder mapped as drive C.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

using testing::ForeignLock;
using testing::foreignProgramCanLock;
using testing::LockKind;
using testing::TempDir;

class FileSystemContract : public ::testing::Test {
 protected:
  // The whole content, or nothing with `status` set to the refusal.
  std::optional<std::string> readAll(std::string_view path, HostStatus& status,
                                     ShareMode share = ShareMode::Compatible) {
    std::unique_ptr<ReadableFile> file;
    status = fs->openRead(path, share, file);
    if (status != HostStatus::Ok) return std::nullopt;
    std::string content;
    char buffer[4096];
    std::size_t got = 0;
    do {
      status = file->read(buffer, sizeof buffer, got);
      if (status != HostStatus::Ok) return std::nullopt;
      content.append(buffer, got);
    } while (got > 0);
    return content;
  }

  HostStatus openRead(std::string_view path, ShareMode share = ShareMode::Compatible) {
    std::unique_ptr<ReadableFile> file;
    return fs->openRead(path, share, file);
  }

  HostStatus openWrite(std::string_view path) {
    std::unique_ptr<WritableFile> file;
    return fs->openWrite(path, file);
  }

  // What no lookup finds: temporary lists and the run lock.
  std::vector<std::string> hiddenNames(const std::string& under = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / under)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  std::unique_ptr<FileSystem> fs = makeHostFileSystem({{'c', dir.path()}});  // either case maps
};

TEST_F(FileSystemContract, OpensDosPathsIgnoringCaseWithTheFileLayersCodes) {
  dir.write("files/area1/readme.txt", "readme");
  dir.write("files/area1/notes", "notes");
  dir.write("top.txt", "top");
  struct Case {
    std::string path;
    HostStatus status;
    std::string content = {};
  };
  const std::vector<Case> cases = {
      {"C:\\FILES\\AREA1\\README.TXT", HostStatus::Ok, "readme"},
      {"c:files/Area1/readme.TXT", HostStatus::Ok, "readme"},  // relative to the drive
      {"C:\\\\FILES\\\\AREA1\\README.TXT", HostStatus::Ok, "readme"},
      {"C:\\FILES\\.\\AREA1\\..\\AREA1\\README.TXT", HostStatus::Ok, "readme"},
      {"C:\\FILES\\AREA1\\NOTES.", HostStatus::Ok, "notes"},
      {"C:\\FILES\\AREA1\\MISSING.TXT", HostStatus::NotFound},
      {"C:\\FILES\\NOAREA\\README.TXT", HostStatus::NoPath},
      {"C:\\FILES\\NOAREA\\", HostStatus::NoPath},
      {"C:\\TOP.TXT\\README.TXT", HostStatus::NoPath},
      {"C:\\FILES\\AREA1\\", HostStatus::IsDirectory},
      {"C:\\FILES\\AREA1", HostStatus::IsDirectory},
      {"C:\\FILES\\AREA1\\..", HostStatus::IsDirectory},
      {"C:", HostStatus::IsDirectory},
      {"Q:README.TXT", HostStatus::NoDrive},
      {"Q:\\README.TXT", HostStatus::NoPath},
      {"", HostStatus::EmptyName},
      {"C:\\FILES\\*.TXT", HostStatus::BadName},
      {"C:\\FILES\\AREA1\\READ;ME.TXT", HostStatus::BadName},
      {"C:\\" + std::string(124, 'A'), HostStatus::NotFound},
      {"C:\\" + std::string(125, 'A'), HostStatus::BadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HostStatus status = HostStatus::Other;
    const std::optional<std::string> content = readAll(c.path, status);
    EXPECT_EQ(status, c.status);
    if (c.status == HostStatus::Ok) {
      EXPECT_EQ(content, c.content);
    }
  }
}

TEST_F(FileSystemContract, FindsOrdinaryFilesIgnoringCaseAndMatchesWildcardsDosStyle) {
  dir.write("area/pkzip204.zip", "12345");
  dir.write("area/empty.txt", "");
  dir.write("area/longfilename.zip", "123");
  dir.write("area/.hidden", "x");
  dir.makeDirectory("area/subdir.zip");
  dir.makeDirectory("area/other");
  struct Case {
    std::string path;
    std::optional<std::int64_t> size;
  };
  const std::vector<Case> cases = {
      {"C:\\AREA\\PKZIP204.ZIP", 5},
      {"c:/area/PkZip204.Zip", 5},
      {"C:\\AREA\\EMPTY.TXT", 0},
      {"C:\\AREA\\LONGFILENAME.ZIP", 3},  // a long name is found by its name
      {"C:\\AREA\\PK*.ZIP", 5},
      {"C:\\AREA\\PKZIP???.*", 5},
      {"C:\\AREA\\*.TXT", 0},
      {"C:\\AREA\\LONG*.ZIP", std::nullopt},  // but wildcards match 8.3 names only
      {"C:\\AREA\\SUBDIR.ZIP", std::nullopt},
      {"C:\\AREA\\SUB*.*", std::nullopt},
      {"C:\\AREA\\.HIDDEN", std::nullopt},
      {"C:\\AREA\\MISSING.ZIP", std::nullopt},
      {"C:\\NOAREA\\PKZIP204.ZIP", std::nullopt},
      {"C:\\AREA\\", std::nullopt},
      {"C:\\AREA\\BAD;NAME.ZIP", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<FoundFile> found = fs->findFirst(c.path);
    ASSERT_EQ(found.has_value(), c.size.has_value());
    if (found) {
      EXPECT_EQ(found->size, *c.size);
    }
  }
}

TEST_F(FileSystemContract, LookupsSeeFilesThatAppearAndDisappearAtOnce) {
  dir.write("area/first.zip", "1");
  ASSERT_TRUE(fs->findFirst("C:\\AREA\\FIRST.ZIP"));
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\SECOND.ZIP"));
  dir.write("area/second.zip", "22");
  const std::optional<FoundFile> second = fs->findFirst("C:\\AREA\\SECOND.ZIP");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size, 2);
  std::filesystem::remove(dir / "area/first.zip");
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\FIRST.ZIP"));
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\F*.ZIP"));
}

TEST_F(FileSystemContract, DatesAreTheLocalCalendarDayOfTheLastWrite) {
  struct Case {
    int year, month, day, hour, minute;
    std::uint16_t word;
  };
  const std::vector<Case> cases = {
      {1993, 2, 15, 12, 0, 0x1A4F},
      // Near midnight in summer time, a day that today's offset (in winter
      // here, in summer south of the equator) would shift.
      {2020, 7, 1, 23, 59, 1 | (7 << 5) | (40 << 9)},
      {2020, 7, 2, 0, 30, 2 | (7 << 5) | (40 << 9)},
      {2021, 1, 1, 0, 1, 1 | (1 << 5) | (41 << 9)},  // early on a winter day
      {2000, 1, 1, 12, 0, 1 | (1 << 5) | (20 << 9)},
      {1979, 12, 31, 12, 0, 1 | (1 << 5)},               // before 1980: its first day
      {2110, 6, 1, 12, 0, 31 | (12 << 5) | (127 << 9)},  // after 2107: its last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    dir.write("dated.txt", "x");
    dir.setDate("dated.txt", c.year, c.month, c.day, c.hour, c.minute);
    const std::optional<FoundFile> found = fs->findFirst("C:\\DATED.TXT");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->dosDate, c.word);
  }
}

TEST_F(FileSystemContract, AnotherProgramsHoldRefusesWhatItsKindRefuses) {
  dir.write("files.bbs", "x");
  const std::string host = dir / "files.bbs";
  struct Case {
    std::optional<LockKind> other;
    HostStatus read, probe, write;
  };
  const std::vector<Case> cases = {
      {std::nullopt, HostStatus::Ok, HostStatus::Ok, HostStatus::Ok},
      {LockKind::Shared, HostStatus::Ok, HostStatus::Locked, HostStatus::Locked},
      {LockKind::Exclusive, HostStatus::Locked, HostStatus::Locked, HostStatus::Locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other ? (*c.other == LockKind::Shared ? "shared" : "exclusive") : "none");
    std::optional<ForeignLock> lock;
    if (c.other) {
      lock.emplace(host, *c.other);
      ASSERT_TRUE(lock->held());
    }
    EXPECT_EQ(openRead("C:\\FILES.BBS"), c.read);
    EXPECT_EQ(openRead("C:\\FILES.BBS", ShareMode::Exclusive), c.probe);
    EXPECT_EQ(openWrite("C:\\FILES.BBS"), c.write);
  }
  EXPECT_EQ(dir.read("files.bbs"), "x");
}

TEST_F(FileSystemContract, OpenFilesAreHeldAgainstOtherProgramsUntilClosed) {
  dir.write("files.bbs", "x");
  const std::string host = dir / "files.bbs";
  std::unique_ptr<ReadableFile> reader;
  ASSERT_EQ(fs->openRead("C:\\FILES.BBS", ShareMode::Compatible, reader), HostStatus::Ok);
  EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Shared));
  EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
  // The run's own write open of a file it reads is refused the same way.
  EXPECT_EQ(openWrite("C:\\FILES.BBS"), HostStatus::Locked);
  reader.reset();

  std::unique_ptr<ReadableFile> probe;
  ASSERT_EQ(fs->openRead("C:\\FILES.BBS", ShareMode::Exclusive, probe), HostStatus::Ok);
  EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Shared));
  probe.reset();

  // A list being written holds nothing of the earlier one: other programs and
  // the run itself read it whole until the commit.
  std::unique_ptr<WritableFile> writer;
  ASSERT_EQ(fs->openWrite("C:\\FILES.BBS", writer), HostStatus::Ok);
  EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Exclusive));
  HostStatus status;
  EXPECT_EQ(readAll("C:\\FILES.BBS", status), "x");
  EXPECT_TRUE(writer->discard());
}

TEST_F(FileSystemContract, AListTakesItsNameWholeOnlyAtCommit) {
  dir.write("allfiles.lst", "earlier list\r\n");
  dir.makeDirectory("fresh");
  std::unique_ptr<WritableFile> list, fresh;
  ASSERT_EQ(fs->openWrite("C:\\ALLFILES.LST", list), HostStatus::Ok);
  ASSERT_EQ(fs->openWrite("C:\\FRESH\\NEWFILES.LST", fresh), HostStatus::Ok);
  EXPECT_FALSE(list->writtenInPlace());
  EXPECT_FALSE(fresh->writtenInPlace());
  for (WritableFile* file : {list.get(), fresh.get()}) {
    EXPECT_EQ(file->append("new\r\n"), HostStatus::Ok);
    EXPECT_EQ(file->append("more\r\n"), HostStatus::Ok);
    EXPECT_EQ(file->sync(), HostStatus::Ok);
  }
  // Written and synced, still beside the name and never found.
  HostStatus status;
  EXPECT_EQ(readAll("C:\\ALLFILES.LST", status), "earlier list\r\n");
  EXPECT_FALSE(dir.exists("fresh/NEWFILES.LST"));
  EXPECT_FALSE(fs->findFirst("C:\\FRESH\\*.*"));
  EXPECT_EQ(hiddenNames("fresh").size(), 1u);

  for (WritableFile* file : {list.get(), fresh.get()}) {
    EXPECT_EQ(file->commit(), HostStatus::Ok);
    EXPECT_EQ(file->syncDirectory(), HostStatus::Ok);
  }
  EXPECT_EQ(dir.read("allfiles.lst"), "new\r\nmore\r\n");
  EXPECT_EQ(dir.read("fresh/NEWFILES.LST"), "new\r\nmore\r\n");
  // The new lists are ordinary files that lookups find.
  EXPECT_TRUE(fs->findFirst("C:\\ALLFILES.LST"));
  EXPECT_TRUE(fs->findFirst("C:\\FRESH\\*.*"));
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  EXPECT_EQ(hiddenNames("fresh"), std::vector<std::string>{});
}

TEST_F(FileSystemContract, ADiscardedListLeavesTheNameAsItWas) {
  dir.write("allfiles.lst", "earlier list\r\n");
  std::unique_ptr<WritableFile> list, fresh;
  ASSERT_EQ(fs->openWrite("C:\\ALLFILES.LST", list), HostStatus::Ok);
  ASSERT_EQ(fs->openWrite("C:\\NEWFILES.LST", fresh), HostStatus::Ok);
  for (WritableFile* file : {list.get(), fresh.get()}) {
    EXPECT_EQ(file->append("new\r\n"), HostStatus::Ok);
    EXPECT_EQ(file->sync(), HostStatus::Ok);
  }
  EXPECT_TRUE(list->discard());
  // Destroyed without a commit: the same as a discard.
  fresh.reset();
  EXPECT_EQ(dir.read("allfiles.lst"), "earlier list\r\n");
  EXPECT_FALSE(dir.exists("NEWFILES.LST"));
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

TEST_F(FileSystemContract, TheRunLockIsRefusedToASecondHolderUntilReleased) {
  std::unique_ptr<RunLock> first, second;
  ASSERT_EQ(fs->lockRun(first), HostStatus::Ok);
  EXPECT_EQ(fs->lockRun(second), HostStatus::Locked);
  EXPECT_FALSE(second);
  // Hidden: no lookup finds it.
  EXPECT_FALSE(fs->findFirst("C:\\*.*"));
  first.reset();
  EXPECT_EQ(fs->lockRun(second), HostStatus::Ok);
}

TEST_F(FileSystemContract, OnlyTheTemporaryFilesOfTheListNamedAreLeftovers) {
  dir.write("allfiles.lst", "earlier list\r\n");
  for (const char* name : {".allfiles.lst.tessarv-AAAAAA", ".allfiles.lst.tessarv-bb12CC",
                           ".allfiles.lst.bak", ".newfiles.lst.tessarv-DDDDDD"}) {
    dir.write(name, "leftover");
  }
  fs->removeLeftovers("C:\\ALLFILES.LST");
  EXPECT_EQ(hiddenNames(),
            (std::vector<std::string>{".allfiles.lst.bak", ".newfiles.lst.tessarv-DDDDDD"}));
  EXPECT_EQ(dir.read("allfiles.lst"), "earlier list\r\n");
}

TEST_F(FileSystemContract, WriteOpensRefusedWithTheirCodesLeaveNothingBehind) {
  dir.write("readonly.lst", "kept");
  using std::filesystem::perms;
  std::filesystem::permissions(dir / "readonly.lst",
                               perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
  dir.makeDirectory("folder.lst");
  struct Case {
    std::string path;
    HostStatus status;
  };
  const std::vector<Case> cases = {
      {"C:\\READONLY.LST", HostStatus::ReadOnly},
      {"C:\\FOLDER.LST", HostStatus::IsDirectory},
      {"C:\\NOWHERE\\ALLFILES.LST", HostStatus::NoPath},
      {"Q:ALLFILES.LST", HostStatus::NoDrive},
      {"C:\\ALL+FILES.LST", HostStatus::BadName},
      {"", HostStatus::EmptyName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(openWrite(c.path), c.status);
  }
  EXPECT_EQ(dir.read("readonly.lst"), "kept");
  EXPECT_FALSE(dir.exists("nowhere"));
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

TEST_F(FileSystemContract, OneFileHasOneIdentity) {
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  std::unique_ptr<ReadableFile> first, again, other;
  ASSERT_EQ(fs->openRead("C:\\A.TXT", ShareMode::Compatible, first), HostStatus::Ok);
  ASSERT_EQ(fs->openRead("c:\\a.txt", ShareMode::Compatible, again), HostStatus::Ok);
  ASSERT_EQ(fs->openRead("C:\\B.TXT", ShareMode::Compatible, other), HostStatus::Ok);
  EXPECT_EQ(first->id(), again->id());
  EXPECT_FALSE(first->id() == other->id());
}

}  // namespace
}  // namespace tessarv::platform

namespace tessarv::platform {
namespace {

// The host path told to the sysop: what exists in its stored case, the rest as
// written, the host's own separators, whatever the drive letter's case.
TEST_F(FileSystemContract, HostPathsNameWhatExistsInItsOwnCase) {
  dir.write("files/Area1/readme.txt", "readme");
  struct Case {
    std::string path;
    std::string tail;  // with "/" for the host's separator
  } cases[] = {
      {"C:\\FILES\\AREA1\\README.TXT", "/files/Area1/readme.txt"},
      {"c:/files/area1/MISSING/X.TXT", "/files/Area1/MISSING/X.TXT"},
      {"C:\\NOAREA\\FILES\\README.TXT", "/NOAREA/FILES/README.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string hostPath;
    ASSERT_EQ(fs->hostPathOf(c.path, hostPath), HostStatus::Ok);
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    ASSERT_GE(hostPath.size(), c.tail.size());
    EXPECT_EQ(hostPath.substr(hostPath.size() - c.tail.size()), c.tail);
    EXPECT_NE(hostPath.find(std::filesystem::path(dir.path()).filename().string()),
              std::string::npos);
  }
  std::string hostPath;
  EXPECT_EQ(fs->hostPathOf("Q:README.TXT", hostPath), HostStatus::NoDrive);
  EXPECT_EQ(fs->hostPathOf("Q:\\README.TXT", hostPath), HostStatus::NoDrive);
  EXPECT_EQ(fs->hostPathOf("", hostPath), HostStatus::EmptyName);
}

}  // namespace
}  // namespace tessarv::platform
