#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/system_calls.h"
#include "platform/posix/system_clock.h"
#include "support/file_reads.h"
#include "support/foreign_lock.h"
#include "support/temp_board.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::dateWord;
using tessarv::testing::directoryOrder;
using tessarv::testing::ForeignLock;
using tessarv::testing::foreignProgramCanLock;
using tessarv::testing::LockKind;
using tessarv::testing::statusText;
using tessarv::testing::TempDir;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::string readAll(std::string_view path, ShareMode share = ShareMode::Compatible) {
    return tessarv::testing::readAll(fs, path, share);
  }

  HostStatus openRead(std::string_view path, ShareMode share = ShareMode::Compatible) {
    std::unique_ptr<ReadableFile> file;
    return fs.openRead(path, share, file);
  }

  HostStatus openWrite(std::string_view path) {
    std::unique_ptr<WritableFile> file;
    return fs.openWrite(path, file);
  }

  TempDir dir;
  PosixFileSystem fs{DriveMap{{'c', dir.path()}}};  // either case of the letter maps
};

struct ResolveCase {
  std::string path;
  std::string expected;  // the content read, or statusText of the refusal
};

TEST_F(PosixFileSystemTest, ResolvesDosPathsIgnoringCaseAtEveryLevel) {
  dir.makeDirectory("files");
  dir.makeDirectory("files/area1");
  dir.write("files/area1/readme.txt", "readme");
  dir.write("files/area1/notes", "notes");
  dir.makeDirectory("files/twin");
  dir.write("files/twin/Data.txt", "mixed");
  dir.write("files/twin/DATA.TXT", "upper");
  dir.write("files/twin/data.txt", "lower");
  dir.write("top.txt", "top");

  const std::vector<ResolveCase> cases = {
      {"C:\\FILES\\AREA1\\README.TXT", "readme"},
      {"c:files/Area1/readme.TXT", "readme"},  // relative to the drive
      {"C:\\\\FILES\\\\AREA1\\README.TXT", "readme"},
      {"C:\\FILES\\.\\AREA1\\..\\AREA1\\README.TXT", "readme"},
      {"C:\\FILES\\AREA1\\NOTES.", "notes"},
      {"C:\\FILES\\TWIN\\DATA.TXT", "upper"},  // an exact twin wins
      {"C:\\FILES\\TWIN\\data.txt", "lower"},
      {"C:\\FILES\\TWIN\\Data.txt", "mixed"},
      {"C:\\FILES\\AREA1\\MISSING.TXT", statusText(HostStatus::NotFound)},
      {"C:\\FILES\\NOAREA\\README.TXT", statusText(HostStatus::NoPath)},
      {"C:\\FILES\\NOAREA\\", statusText(HostStatus::NoPath)},
      {"C:\\TOP.TXT\\README.TXT", statusText(HostStatus::NoPath)},
      {"C:\\FILES\\AREA1\\README.TXT\\", statusText(HostStatus::NoPath)},
      {"C:\\FILES\\AREA1\\", statusText(HostStatus::IsDirectory)},
      {"C:\\FILES\\AREA1", statusText(HostStatus::IsDirectory)},
      {"C:\\FILES\\AREA1\\.", statusText(HostStatus::IsDirectory)},
      {"C:\\", statusText(HostStatus::IsDirectory)},
      {"C:", statusText(HostStatus::IsDirectory)},
      {"D:README.TXT", statusText(HostStatus::NoDrive)},
      {"D:\\README.TXT", statusText(HostStatus::NoPath)},
      {"", statusText(HostStatus::EmptyName)},
      {"C:\\FILES\\*.TXT", statusText(HostStatus::BadName)},
      {"C:\\FILES\\AREA1\\READ;ME.TXT", statusText(HostStatus::BadName)},
      {"C:\\" + std::string(124, 'A'), statusText(HostStatus::NotFound)},
      {"C:\\" + std::string(125, 'A'), statusText(HostStatus::BadName)},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(readAll(c.path), c.expected);
  }
}

TEST_F(PosixFileSystemTest, NamingRulesApplyToTheDosTextOnly) {
  dir.makeDirectory("odd+dir;[x]");
  dir.write("odd+dir;[x]/file.txt", "odd");
  PosixFileSystem odd(DriveMap{{'E', dir / "odd+dir;[x]"}});
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(odd.openRead("E:FILE.TXT", ShareMode::Compatible, file), HostStatus::Ok);
}

TEST_F(PosixFileSystemTest, ADriveMappedToAMissingDirectoryHasNoPath) {
  PosixFileSystem gone(DriveMap{{'E', dir / "gone"}});
  std::unique_ptr<ReadableFile> file;
  for (const char* path : {"E:\\A.TXT", "E:A.TXT", "E:\\"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(gone.openRead(path, ShareMode::Compatible, file), HostStatus::NoPath);
  }
  EXPECT_FALSE(gone.findFirst("E:A.TXT"));
}

TEST_F(PosixFileSystemTest, PathsWithoutADriveStartAtTheCurrentDirectoryOrTheRoot) {
  dir.makeDirectory("sub");
  dir.write("sub/file.txt", "here");
  char* saved = ::getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string relative = readAll("SUB\\FILE.TXT");
  const std::string fromRoot = readAll(dir.path() + "\\SUB\\FILE.TXT");
  ASSERT_EQ(::chdir(saved), 0);
  std::free(saved);
  EXPECT_EQ(relative, "here");
  EXPECT_EQ(fromRoot, "here");  // the host path has "/" separators, which DOS texts take too
}

TEST(PosixFileSystemDrivesTest, DriveMapFromEnvironment) {
  ::setenv("TESSARV_DRIVE_Q", "/srv/q", 1);
  ::setenv("TESSARV_DRIVE_R", "", 1);
  const DriveMap drives = PosixFileSystem::driveMapFromEnvironment();
  ::unsetenv("TESSARV_DRIVE_Q");
  ::unsetenv("TESSARV_DRIVE_R");
  ASSERT_EQ(drives.count('Q'), 1u);
  EXPECT_EQ(drives.at('Q'), "/srv/q");
  EXPECT_EQ(drives.count('R'), 0u);
}

TEST_F(PosixFileSystemTest, RefusesWhatIsNotAnOrdinaryFile) {
  dir.makeDirectory("sub");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);  // opening must not hang
  for (const char* path : {"C:\\SUB", "C:\\PIPE"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(openRead(path), HostStatus::IsDirectory);
    EXPECT_EQ(openRead(path, ShareMode::Exclusive), HostStatus::IsDirectory);
    EXPECT_EQ(openWrite(path), HostStatus::IsDirectory);
  }
  EXPECT_EQ(openWrite("C:\\SUB\\"), HostStatus::IsDirectory);
}

struct LockCase {
  LockKind foreign;
  ShareMode share;
  HostStatus expected;
};

TEST_F(PosixFileSystemTest, AnotherProgramsLockRefusesTheOpen) {
  dir.write("file.txt", "x");
  const std::vector<LockCase> cases = {
      {LockKind::Exclusive, ShareMode::Compatible, HostStatus::Locked},
      {LockKind::Exclusive, ShareMode::Exclusive, HostStatus::Locked},
      {LockKind::Shared, ShareMode::Compatible, HostStatus::Ok},
      {LockKind::Shared, ShareMode::Exclusive, HostStatus::Locked},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.foreign) * 10 + static_cast<int>(c.share));
    ForeignLock lock(dir / "file.txt", c.foreign);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(openRead("C:FILE.TXT", c.share), c.expected);
  }
  ForeignLock shared(dir / "file.txt", LockKind::Shared);
  ASSERT_TRUE(shared.held());
  EXPECT_EQ(openWrite("C:FILE.TXT"), HostStatus::Locked);
}

TEST_F(PosixFileSystemTest, OpenFilesHoldTheirLocksAgainstOtherProgramsUntilClosed) {
  dir.write("file.txt", "x");
  const std::string host = dir / "file.txt";
  {
    std::unique_ptr<ReadableFile> probe;
    ASSERT_EQ(fs.openRead("C:FILE.TXT", ShareMode::Exclusive, probe), HostStatus::Ok);
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Shared));
  }
  {
    std::unique_ptr<ReadableFile> reader;
    ASSERT_EQ(fs.openRead("C:FILE.TXT", ShareMode::Compatible, reader), HostStatus::Ok);
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
    EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Shared));
  }
  {
    std::unique_ptr<WritableFile> writer;
    ASSERT_EQ(fs.openWrite("C:FILE.TXT", writer), HostStatus::Ok);
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Shared));
    ASSERT_EQ(writer->commit(), HostStatus::Ok);
  }
  EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Exclusive));
}

TEST_F(PosixFileSystemTest, FilesOfOneIdentityAreTold) {
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  std::unique_ptr<ReadableFile> first;
  std::unique_ptr<ReadableFile> again;
  std::unique_ptr<WritableFile> other;
  ASSERT_EQ(fs.openRead("C:A.TXT", ShareMode::Compatible, first), HostStatus::Ok);
  ASSERT_EQ(fs.openRead("C:\\a.txt", ShareMode::Compatible, again), HostStatus::Ok);
  ASSERT_EQ(fs.openWrite("C:B.TXT", other), HostStatus::Ok);
  EXPECT_EQ(first->id(), again->id());
  EXPECT_NE(first->id(), other->id());
}

TEST_F(PosixFileSystemTest, AFileThatNoOneMayWriteIsReadOnlyEvenToTheSuperuser) {
  dir.write("locked.lst", "keep");
  ASSERT_EQ(::chmod((dir / "locked.lst").c_str(), 0444), 0);
  EXPECT_EQ(openWrite("C:\\LOCKED.LST"), HostStatus::ReadOnly);
  EXPECT_EQ(dir.read("locked.lst"), "keep");
  EXPECT_EQ(readAll("C:\\LOCKED.LST"), "keep");
}

TEST_F(PosixFileSystemTest, WritingReplacesTheEarlierContentAtTheFirstWriteOut) {
  dir.write("allfiles.lst", "an earlier and longer list\r\n");
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:\\ALLFILES.LST", file), HostStatus::Ok);
  EXPECT_EQ(dir.read("allfiles.lst"), "an earlier and longer list\r\n");
  ASSERT_EQ(file->append("new\r\n"), HostStatus::Ok);
  EXPECT_EQ(dir.read("allfiles.lst"), "an earlier and longer list\r\n");
  ASSERT_EQ(file->sync(), HostStatus::Ok);
  EXPECT_EQ(dir.read("allfiles.lst"), "new\r\n");
  ASSERT_EQ(file->append("more\r\n"), HostStatus::Ok);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  EXPECT_EQ(dir.read("allfiles.lst"), "new\r\nmore\r\n");
}

TEST_F(PosixFileSystemTest, WritingCreatesAMissingFileByItsDosSpelling) {
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:NEWFILES.LST", file), HostStatus::Ok);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  struct stat status;
  ASSERT_EQ(::stat((dir / "NEWFILES.LST").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0);
  EXPECT_EQ(openWrite("C:\\NODIR\\NEWFILES.LST"), HostStatus::NoPath);
  EXPECT_EQ(openWrite("D:NEWFILES.LST"), HostStatus::NoDrive);
}

// Refuses the status or the lock of every file opened, with one error number.
class RefusingOpenSteps : public SystemCalls {
 public:
  RefusingOpenSteps(int statusError, int lockError)
      : statusError_(statusError), lockError_(lockError) {}
  int fstat(int fd, struct stat* status) override {
    if (statusError_ == 0) return SystemCalls::fstat(fd, status);
    errno = statusError_;
    return -1;
  }
  int flock(int fd, int operation) override {
    if (lockError_ == 0) return SystemCalls::flock(fd, operation);
    errno = lockError_;
    return -1;
  }

 private:
  int statusError_;
  int lockError_;
};

struct OpenStepCase {
  int statusError;
  int lockError;
  HostStatus expected;
  bool newFileKept;
};

// An open for writing that fails after it created the file takes the file
// away again; an earlier file is never touched. A lock refused because
// another program holds the file leaves the file to that program.
TEST_F(PosixFileSystemTest, AFailedOpenForWritingLeavesNoNewFileBehind) {
  const std::vector<OpenStepCase> cases = {
      {EIO, 0, HostStatus::IoError, false},
      {0, ENOMEM, HostStatus::Other, false},
      {0, EWOULDBLOCK, HostStatus::Locked, true},
  };
  dir.write("earlier.lst", "keep");
  SystemClock clock;
  for (const OpenStepCase& c : cases) {
    SCOPED_TRACE(c.statusError * 1000 + c.lockError);
    RefusingOpenSteps calls(c.statusError, c.lockError);
    PosixFileSystem refusing(DriveMap{{'C', dir.path()}}, clock, calls);
    std::unique_ptr<WritableFile> file;
    EXPECT_EQ(refusing.openWrite("C:NEW.LST", file), c.expected);
    EXPECT_EQ(dir.exists("NEW.LST"), c.newFileKept);
    EXPECT_EQ(refusing.openWrite("C:EARLIER.LST", file), c.expected);
    EXPECT_EQ(dir.read("earlier.lst"), "keep");
    if (dir.exists("NEW.LST")) {
      ASSERT_EQ(std::remove((dir / "NEW.LST").c_str()), 0);
    }
  }
}

TEST_F(PosixFileSystemTest, BuffersLargeOutputAndWritesItAllOut) {
  std::string expected;
  {
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs.openWrite("C:BIG.LST", file), HostStatus::Ok);
    for (int i = 0; i < 3000; ++i) {
      const std::string record = std::to_string(i) + std::string(95, '.') + "\r\n";
      expected += record;
      ASSERT_EQ(file->append(record), HostStatus::Ok);
    }
    ASSERT_EQ(file->append(std::string(200'000, 'L') + "\r\n"), HostStatus::Ok);
    expected += std::string(200'000, 'L') + "\r\n";
    ASSERT_EQ(file->append("last\r\n"), HostStatus::Ok);
    expected += "last\r\n";
    // Dropped without close: the destructor still writes everything out.
  }
  EXPECT_EQ(dir.read("BIG.LST"), expected);
}

// The torn-record rule on a real file: a file size limit makes the kernel take
// only part of a write, and refuse the rest, just as a disk that fills up does.
TEST_F(PosixFileSystemTest, ADiskThatTakesPartOfAWriteLeavesOnlyWholeRecords) {
  dir.write("out.lst", std::string(100, 'o'));
  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 25;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
    std::vector<char> statuses;
    {
      PosixFileSystem childFs(DriveMap{{'C', dir.path()}});
      std::unique_ptr<WritableFile> file;
      statuses.push_back(static_cast<char>(childFs.openWrite("C:OUT.LST", file)));
      if (file) {
        for (int i = 1; i <= 5; ++i) {
          statuses.push_back(
              static_cast<char>(file->append("record0" + std::to_string(i) + "\r\n")));
        }
        statuses.push_back(static_cast<char>(file->sync()));
        statuses.push_back(static_cast<char>(file->append("later\r\n")));
        statuses.push_back(static_cast<char>(file->sync()));
        statuses.push_back(static_cast<char>(file->commit()));
      }
    }
    (void)!::write(results[1], statuses.data(), statuses.size());
    ::_exit(0);
  }
  ::close(results[1]);
  std::vector<char> got(32);
  const ssize_t n = ::read(results[0], got.data(), got.size());
  ::close(results[0]);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);

  const auto s = [](HostStatus status) { return static_cast<char>(status); };
  const std::vector<char> expected = {
      s(HostStatus::Ok),      s(HostStatus::Ok),     s(HostStatus::Ok),      s(HostStatus::Ok),
      s(HostStatus::Ok),      s(HostStatus::Ok),     s(HostStatus::NoSpace), s(HostStatus::NoSpace),
      s(HostStatus::NoSpace), s(HostStatus::NoSpace)};
  EXPECT_EQ(got, expected);
  // 25 bytes went in: two whole records of ten, the third cut away.
  EXPECT_EQ(dir.read("out.lst"), "record01\r\nrecord02\r\n");
}

struct FindCase {
  std::string path;
  std::optional<FoundFile> expected;
};

TEST_F(PosixFileSystemTest, FindFirstYieldsTheFactsOfOrdinaryFilesOnly) {
  dir.makeDirectory("area");
  dir.write("area/readme.txt", "12345");
  dir.setDate("area/readme.txt", 1993, 2, 15);
  dir.write("area/empty.dat", "");
  dir.setDate("area/empty.dat", 1993, 2, 15);
  dir.makeDirectory("area/program.zip");
  dir.write("area/.hid", "hidden");
  ASSERT_EQ(::symlink("readme.txt", (dir / "area/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "area/dangling.txt").c_str()), 0);
  dir.write("area/old.txt", "o");
  dir.setDate("area/old.txt", 1975, 6, 1);
  dir.write("area/future.txt", "f");
  dir.setDate("area/future.txt", 2200, 6, 1);
  dir.write("area/sparse.bin", "");
  const std::int64_t threeGiB = std::int64_t{3} << 30;
  ASSERT_EQ(::truncate((dir / "area/sparse.bin").c_str(), threeGiB), 0);
  dir.setDate("area/sparse.bin", 1993, 2, 15);
  dir.write("area/a-rather-long-name.txt", "long");
  dir.setDate("area/a-rather-long-name.txt", 1993, 2, 15);

  const FoundFile readme{5, dateWord(1993, 2, 15)};
  const std::vector<FindCase> cases = {
      {"C:\\AREA\\README.TXT", readme},
      {"c:area/readme.txt", readme},
      {"C:\\AREA\\README.TXT\\", std::nullopt},
      {"C:\\AREA\\EMPTY.DAT", FoundFile{0, dateWord(1993, 2, 15)}},
      {"C:\\AREA\\LINK.TXT", readme},
      {"C:\\AREA\\SPARSE.BIN", FoundFile{threeGiB, dateWord(1993, 2, 15)}},
      {"C:\\AREA\\OLD.TXT", FoundFile{1, dateWord(1980, 1, 1)}},
      {"C:\\AREA\\FUTURE.TXT", FoundFile{1, dateWord(2107, 12, 31)}},
      {"C:\\AREA\\A-RATHER-LONG-NAME.TXT", FoundFile{4, dateWord(1993, 2, 15)}},
      {"C:\\AREA\\A-RATHER*.*", std::nullopt},  // beyond 8.3: found by its whole name only
      {"C:\\AREA\\MISSING.TXT", std::nullopt},
      {"C:\\NOAREA\\README.TXT", std::nullopt},
      {"D:README.TXT", std::nullopt},
      {"D:\\README.TXT", std::nullopt},
      {"C:\\AREA\\PROGRAM.ZIP", std::nullopt},
      {"C:\\AREA\\.HID", std::nullopt},
      {"C:\\AREA\\DANGLING.TXT", std::nullopt},
      {"C:\\AREA\\", std::nullopt},
      {"C:\\AREA\\.", std::nullopt},
      {"", std::nullopt},
      {"C:\\AREA\\RE;ADME.TXT", std::nullopt},
      {"C:\\AR*\\README.TXT", std::nullopt},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<FoundFile> found = fs.findFirst(c.path);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->size, c.expected->size);
      EXPECT_EQ(found->dosDate, c.expected->dosDate);
    }
  }
}

TEST_F(PosixFileSystemTest, FindFirstPrefersAnExactTwin) {
  dir.write("A.TXT", "1");
  dir.write("a.txt", "22");
  EXPECT_EQ(fs.findFirst("C:A.TXT")->size, 1);
  EXPECT_EQ(fs.findFirst("C:a.txt")->size, 2);
}

TEST_F(PosixFileSystemTest, AWildcardFindsTheFirstMatchingOrdinaryFileInDirectoryOrder) {
  dir.makeDirectory("wild");
  dir.write("wild/longname-file.txt", "long name, never matched");
  dir.makeDirectory("wild/sub.txt");
  dir.write("wild/other.doc", "no");
  dir.write("wild/b.txt", "bb");
  dir.write("wild/c.txt", "ccc");
  std::int64_t expected = 0;
  for (const std::string& name : directoryOrder(dir / "wild")) {
    if (name == "b.txt" || name == "c.txt") {
      expected = name == "b.txt" ? 2 : 3;
      break;
    }
  }
  const std::optional<FoundFile> found = fs.findFirst("C:\\WILD\\*.TXT");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size, expected);
  EXPECT_EQ(fs.findFirst("C:\\WILD\\?.T*")->size, expected);
  EXPECT_EQ(fs.findFirst("C:\\WILD\\OTHER.*")->size, 2);
  EXPECT_FALSE(fs.findFirst("C:\\WILD\\*.ZIP"));
  EXPECT_FALSE(fs.findFirst("C:\\WILD\\SUB.*"));
  EXPECT_FALSE(fs.findFirst("C:\\WILD\\LONGNAME*.*"));
}

// The name index must see a directory's changes however it was used before.
TEST_F(PosixFileSystemTest, FindsFilesAddedOrRenamedAfterTheIndexWasBuilt) {
  dir.makeDirectory("area");
  dir.write("area/one.txt", "1");
  dir.setDate("area", 2000, 1, 1);
  dir.setDate(".", 2000, 1, 1);
  ASSERT_TRUE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  ASSERT_TRUE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  EXPECT_EQ(fs.indexes().builds(), 2u);  // the drive's directory and AREA, once each

  dir.write("area/two.txt", "22");
  EXPECT_EQ(fs.findFirst("C:\\AREA\\TWO.TXT")->size, 2);
  ASSERT_EQ(std::rename((dir / "area/one.txt").c_str(), (dir / "area/uno.txt").c_str()), 0);
  EXPECT_FALSE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  EXPECT_EQ(fs.findFirst("C:\\AREA\\UNO.TXT")->size, 1);
  EXPECT_EQ(fs.findFirst("C:\\AREA\\UNO.*")->size, 1);
}

}  // namespace
}  // namespace tessarv::platform
