/*
 * Runs the POSIX file system on real files in a temporary directory: DOS paths, locks, lists
 * renamed into place, searches and scratch files. Most tests prepare host files directly, act
 * through DOS paths on drive C, then look at the host again for contents, permission bits and
 * hidden leftovers. A list goes through openWrite, append, sync, commit and syncDirectory, or ends
 * in discard. To provoke a failure, a test derives from SystemCalls, overrides the call concerned
 * and builds another file system on it. The current directory, umask and environment belong to the
 * whole process, so tests that change them put them back at the end.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/list_target.h"
#include "platform/posix/system_calls.h"
#include "platform/system_clock.h"
#include "platform/temporary_list_name.h"
#include "support/file_reads.h"
#include "support/foreign_lock.h"
#include "support/posix/lock_change_race.h"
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
  // Gives the content or, on a refusal, the status as text, so that one string comparison covers
  // both outcomes.
  std::string readAll(std::string_view path, ShareMode share = ShareMode::Compatible) {
    return tessarv::testing::readAll(fs, path, share);
  }

  // The file is closed on return and its lock goes with it; what counts is the status of the open.
  HostStatus openRead(std::string_view path, ShareMode share = ShareMode::Compatible) {
    std::unique_ptr<ReadableFile> file;
    return fs.openRead(path, share, file);
  }

  // The writer is dropped without a commit, so this asks whether a list could be opened and leaves
  // the name as it was.
  HostStatus openWrite(std::string_view path) {
    std::unique_ptr<WritableFile> file;
    return fs.openWrite(path, file);
  }

  // The names beginning with "." in the test's directory or one below it,
  // sorted.
  std::vector<std::string> hiddenNames(const std::string& under = "") const {
    std::vector<std::string> names;
    // The iterator leaves out "." and "..", so whatever begins with a dot here is a real entry,
    // directories included.
    for (const auto& entry : std::filesystem::directory_iterator(dir / under)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.') names.push_back(name);
    }
    // Directory iteration has no defined order; sorting lets the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before the file system, whose drive map takes its path from here; in the reverse
  // order of destruction the file system goes first and the directory last.
  TempDir dir;
  PosixFileSystem fs{DriveMap{{'c', dir.path()}}};  // either case of the letter maps
};

struct ResolveCase {
  std::string path;
  std::string expected;  // the content read, or statusText of the refusal
};

// A missing last component gives NotFound, while a missing or non-directory component before it
// gives NoPath. With the unmapped drive D the form decides: "D:README.TXT" has no drive,
// "D:\README.TXT" has no path.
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

  // The last two cases sit on either side of the length limit. "C:\" takes 3 characters, so 124
  // letters make a path of 127, which is looked up and not found, and 125 letters make 128, which
  // is refused as a bad name.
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

// The mapped directory has ";" in its name, which a DOS path may not contain, as "READ;ME.TXT"
// shows above. Reaching it through the drive letter must still work, because the host part of the
// path is not judged by DOS rules.
TEST_F(PosixFileSystemTest, NamingRulesApplyToTheDosTextOnly) {
  dir.makeDirectory("odd+dir;[x]");
  dir.write("odd+dir;[x]/file.txt", "odd");
  PosixFileSystem odd(DriveMap{{'E', dir / "odd+dir;[x]"}});
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(odd.openRead("E:FILE.TXT", ShareMode::Compatible, file), HostStatus::Ok);
}

// The letter is in the map, so the answer is NoPath and not NoDrive, for the relative form as well
// as for those from the root.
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
  // With a null buffer getcwd allocates one of the size needed, which is why the result is
  // released with free.
  char* saved = ::getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string relative = readAll("SUB\\FILE.TXT");
  const std::string fromRoot = readAll(dir.path() + "\\SUB\\FILE.TXT");
  // Both reads are done and kept before this point, so the directory is restored before their
  // results are judged.
  ASSERT_EQ(::chdir(saved), 0);
  std::free(saved);
  EXPECT_EQ(relative, "here");
  EXPECT_EQ(fromRoot, "here");  // the host path has "/" separators, which DOS texts take too
}

// Where a path leads, for telling the sysop: existing components under their
// host names, the rest as written; no drive map, no host path.
TEST_F(PosixFileSystemTest, HostPathOfShowsWhereAPathLeads) {
  // The mixed case of "Area1" shows where a result comes from: an existing component gives the
  // host's spelling, a missing one that of the DOS text. "C:\FILES\GAMES\FILES.BBS" finds "files"
  // but no "GAMES", so it gives "files/GAMES/FILES.BBS".
  dir.makeDirectory("files/Area1");
  dir.write("files/Area1/files.bbs", "");
  dir.makeDirectory("sub");
  char* saved = ::getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // A relative drive folder is taken from the current directory.
  PosixFileSystem relative(DriveMap{{'C', dir.path()}, {'R', "sub"}});
  struct Case {
    std::string path;
    HostStatus status;
    std::string hostPath;
  } cases[] = {
      {"C:\\FILES\\AREA1\\FILES.BBS", HostStatus::Ok, dir / "files/Area1/files.bbs"},
      {"C:FILES\\AREA1\\", HostStatus::Ok, dir / "files/Area1"},
      {"C:\\FILES\\GAMES\\FILES.BBS", HostStatus::Ok, dir / "files/GAMES/FILES.BBS"},
      {"C:\\FILES\\AREA1\\GONE.ZIP", HostStatus::Ok, dir / "files/Area1/GONE.ZIP"},
      {"TESSARV.CFG", HostStatus::Ok, dir / "TESSARV.CFG"},
      {"FILES\\AREA1", HostStatus::Ok, dir / "files/Area1"},
      {"R:\\X.TXT", HostStatus::Ok, dir / "sub/X.TXT"},
      {"\\NO-SUCH-DIR\\X.TXT", HostStatus::Ok, "/NO-SUCH-DIR/X.TXT"},
      {"D:\\FILES\\FILES.BBS", HostStatus::NoDrive, ""},
      {"D:FILES.BBS", HostStatus::NoDrive, ""},
      {"", HostStatus::EmptyName, ""},
      {"C:\\*.BBS", HostStatus::BadName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string hostPath;
    // Ok means only that the path could be mapped; several of these targets do not exist.
    EXPECT_EQ(relative.hostPathOf(c.path, hostPath), c.status);
    // A refusal is judged by its status alone; the empty host path in those cases is not compared.
    if (c.status == HostStatus::Ok) {
      EXPECT_EQ(hostPath, c.hostPath);
    }
  }
  ASSERT_EQ(::chdir(saved), 0);
  std::free(saved);
}

TEST(PosixFileSystemDrivesTest, DriveMapFromEnvironment) {
  ::setenv("TESSARV_DRIVE_Q", "/srv/q", 1);
  ::setenv("TESSARV_DRIVE_R", "", 1);
  // The map is taken while the variables are set, and they are removed before the first assertion,
  // so a failure leaves none behind for later tests.
  const DriveMap drives = driveMapFromEnvironment();
  ::unsetenv("TESSARV_DRIVE_Q");
  ::unsetenv("TESSARV_DRIVE_R");
  // An assertion, because at() below would throw if the drive were missing.
  ASSERT_EQ(drives.count('Q'), 1u);
  EXPECT_EQ(drives.at('Q'), "/srv/q");
  // A variable that is set but empty maps no drive.
  EXPECT_EQ(drives.count('R'), 0u);
}

TEST_F(PosixFileSystemTest, RefusesWhatIsNotAnOrdinaryFile) {
  dir.makeDirectory("sub");
  // A plain open of a pipe for reading waits until a writer comes, and none comes here, so a
  // blocking open would stall the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);  // opening must not hang
  for (const char* path : {"C:\\SUB", "C:\\PIPE"}) {
    SCOPED_TRACE(path);
    // The pipe gives IsDirectory too: this status stands for whatever is there but is not an
    // ordinary file.
    EXPECT_EQ(openRead(path), HostStatus::IsDirectory);
    EXPECT_EQ(openRead(path, ShareMode::Exclusive), HostStatus::IsDirectory);
    EXPECT_EQ(openWrite(path), HostStatus::IsDirectory);
  }
  EXPECT_EQ(openWrite("C:\\SUB\\"), HostStatus::IsDirectory);
}

// A lock held by another program, the share mode asked for, and what the open must answer.
struct LockCase {
  LockKind foreign;
  ShareMode share;
  HostStatus expected;
};

// Only the pair of a shared lock and a compatible read gets through; an exclusive side on either
// hand refuses the open.
TEST_F(PosixFileSystemTest, AnotherProgramsLockRefusesTheOpen) {
  dir.write("file.txt", "x");
  const std::vector<LockCase> cases = {
      {LockKind::Exclusive, ShareMode::Compatible, HostStatus::Locked},
      {LockKind::Exclusive, ShareMode::Exclusive, HostStatus::Locked},
      {LockKind::Shared, ShareMode::Compatible, HostStatus::Ok},
      {LockKind::Shared, ShareMode::Exclusive, HostStatus::Locked},
  };
  for (const LockCase& c : cases) {
    // Folds both enumerators into one number that marks the failing case, the foreign lock in the
    // tens and the share mode in the units.
    SCOPED_TRACE(static_cast<int>(c.foreign) * 10 + static_cast<int>(c.share));
    // The lock is made anew in each round, so no case meets the lock of the one before.
    ForeignLock lock(dir / "file.txt", c.foreign);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(openRead("C:FILE.TXT", c.share), c.expected);
  }
  ForeignLock shared(dir / "file.txt", LockKind::Shared);
  ASSERT_TRUE(shared.held());
  // A shared lock elsewhere, which lets a compatible read through, is enough to refuse a list.
  EXPECT_EQ(openWrite("C:FILE.TXT"), HostStatus::Locked);
}

// Reads hold their locks until closed. A list only tests its earlier file
// with a lock at the open: readers of the earlier list, locking or not, go on
// reading it while the run writes the new one.
TEST_F(PosixFileSystemTest, ReadsHoldTheirLocksAndListsOnlyTestTheEarlierOne) {
  dir.write("file.txt", "x");
  const std::string host = dir / "file.txt";
  {
    // The probe gets a block of its own so that its lock is gone before the next open; the
    // exclusive lock would refuse that one.
    std::unique_ptr<ReadableFile> probe;
    ASSERT_EQ(fs.openRead("C:FILE.TXT", ShareMode::Exclusive, probe), HostStatus::Ok);
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Shared));
  }
  {
    std::unique_ptr<ReadableFile> reader;
    ASSERT_EQ(fs.openRead("C:FILE.TXT", ShareMode::Compatible, reader), HostStatus::Ok);
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
    // A compatible read holds a shared lock, so other readers may join while a program that wants
    // the file alone is kept out.
    EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Shared));
  }
  std::unique_ptr<WritableFile> writer;
  ASSERT_EQ(fs.openWrite("C:FILE.TXT", writer), HostStatus::Ok);
  // The list is still open here, so a lock kept on the earlier file after the open's test would
  // show.
  EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Exclusive));
  // The run's own probe of that name sees the earlier file.
  EXPECT_EQ(readAll("C:FILE.TXT", ShareMode::Exclusive), "x");
}

TEST_F(PosixFileSystemTest, FilesOfOneIdentityAreTold) {
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  // A hard link gives one file two names that no comparison of paths could match; only the file's
  // own identity can.
  ASSERT_EQ(::link((dir / "b.txt").c_str(), (dir / "hard.txt").c_str()), 0);
  std::unique_ptr<ReadableFile> first;
  std::unique_ptr<ReadableFile> again;
  std::unique_ptr<WritableFile> other;
  std::unique_ptr<WritableFile> linked;
  std::unique_ptr<WritableFile> fresh;
  std::unique_ptr<WritableFile> freshAgain;
  ASSERT_EQ(fs.openRead("C:A.TXT", ShareMode::Compatible, first), HostStatus::Ok);
  ASSERT_EQ(fs.openRead("C:\\a.txt", ShareMode::Compatible, again), HostStatus::Ok);
  ASSERT_EQ(fs.openWrite("C:B.TXT", other), HostStatus::Ok);
  // Two lists are open on one file at the same time, which works because an open list keeps no
  // lock on its earlier file.
  ASSERT_EQ(fs.openWrite("C:HARD.TXT", linked), HostStatus::Ok);
  ASSERT_EQ(fs.openWrite("C:NEW.TXT", fresh), HostStatus::Ok);
  // Neither spelling exists yet, so the search ignoring case finds nothing to join them and each
  // open keeps the name as written.
  ASSERT_EQ(fs.openWrite("C:new.txt", freshAgain), HostStatus::Ok);
  EXPECT_EQ(first->id(), again->id());
  EXPECT_NE(first->id(), other->id());
  // Two names of one list, and one name of a list not there yet, twice.
  EXPECT_EQ(other->id(), linked->id());
  EXPECT_NE(fresh->id(), other->id());
  EXPECT_NE(fresh->id(), freshAgain->id()) << "NEW.TXT and new.txt are two names on this host";
  std::unique_ptr<WritableFile> freshThird;
  ASSERT_EQ(fs.openWrite("C:NEW.TXT", freshThird), HostStatus::Ok);
  // A list not there yet has no file to be identified by, but two opens under the same name must
  // still give the same id.
  EXPECT_EQ(fresh->id(), freshThird->id());
}

// The kernel lets the superuser write whatever the permission bits say, so the refusal has to come
// from looking at the bits themselves.
TEST_F(PosixFileSystemTest, AFileThatNoOneMayWriteIsReadOnlyEvenToTheSuperuser) {
  dir.write("locked.lst", "keep");
  ASSERT_EQ(::chmod((dir / "locked.lst").c_str(), 0444), 0);
  EXPECT_EQ(openWrite("C:\\LOCKED.LST"), HostStatus::ReadOnly);
  EXPECT_EQ(dir.read("locked.lst"), "keep");
  EXPECT_EQ(readAll("C:\\LOCKED.LST"), "keep");
  // The refusal must leave no temporary file behind.
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

// The new list goes to a hidden file beside the earlier one, and takes the
// name in one rename at commit; a reader that opened the earlier list keeps
// reading it whole.
TEST_F(PosixFileSystemTest, AListTakesItsNameWholeAtCommit) {
  dir.write("allfiles.lst", "an earlier and longer list\r\n");
  // Opened straight on the host before the list is written. The descriptor stays with the earlier
  // file after the rename has given its name to another.
  const int reader = ::open((dir / "allfiles.lst").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:\\ALLFILES.LST", file), HostStatus::Ok);
  EXPECT_FALSE(file->writtenInPlace());
  ASSERT_EQ(file->append("new\r\n"), HostStatus::Ok);
  ASSERT_EQ(file->append(std::string(100'000, 'n') + "\r\n"), HostStatus::Ok);
  ASSERT_EQ(file->sync(), HostStatus::Ok);
  // The sync has written out the temporary file only; the name must still lead to the earlier
  // list.
  EXPECT_EQ(dir.read("allfiles.lst"), "an earlier and longer list\r\n");
  const std::vector<std::string> hidden = hiddenNames();
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_TRUE(isTemporaryOf(hidden[0], "allfiles.lst")) << hidden[0];
  // 5 bytes of "new\r\n", 100'000 letters and 2 bytes of line end make 100'007.
  EXPECT_EQ(dir.read(hidden[0]).size(), 100'007u);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  ASSERT_EQ(file->syncDirectory(), HostStatus::Ok);
  EXPECT_EQ(dir.read("allfiles.lst"), "new\r\n" + std::string(100'000, 'n') + "\r\n");
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  char buffer[64];
  // The name already leads to the new list, but this descriptor must still read the earlier text
  // from its first byte.
  const ssize_t got = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GE(got, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "an earlier and longer list\r\n");
}

TEST_F(PosixFileSystemTest, AListGivenUpLeavesTheNameAsItWas) {
  dir.write("allfiles.lst", "earlier\r\n");
  // One name has an earlier list that must survive; the other has none, so giving up must not
  // create it.
  for (const char* name : {"C:ALLFILES.LST", "C:NEWFILES.LST"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs.openWrite(name, file), HostStatus::Ok);
    ASSERT_EQ(file->append(std::string(200'000, 'x') + "\r\n"), HostStatus::Ok);
    EXPECT_TRUE(file->discard());
    // Dropped without a commit: as given up.
    ASSERT_EQ(fs.openWrite(name, file), HostStatus::Ok);
    ASSERT_EQ(file->append("y\r\n"), HostStatus::Ok);
    // Destroying an uncommitted list has to remove its temporary file just as discard does.
    file.reset();
  }
  EXPECT_EQ(dir.read("allfiles.lst"), "earlier\r\n");
  EXPECT_FALSE(dir.exists("NEWFILES.LST"));
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

TEST_F(PosixFileSystemTest, ANewListTakesItsDosSpellingAndTheUsualBits) {
  // umask gives the present mask only by setting another, so it is set to something and put back
  // at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:NEWFILES.LST", file), HostStatus::Ok);
  EXPECT_FALSE(dir.exists("NEWFILES.LST"));
  // Nothing was appended: an empty list is still synced, renamed into place and found with size 0.
  ASSERT_EQ(file->sync(), HostStatus::Ok);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  struct stat status;
  ASSERT_EQ(::stat((dir / "NEWFILES.LST").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0);
  // With a mask of 022 this is 0644. The temporary file becomes the list itself, so its own
  // private bits must have been replaced by then.
  EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(openWrite("C:\\NODIR\\NEWFILES.LST"), HostStatus::NoPath);
  EXPECT_EQ(openWrite("D:NEWFILES.LST"), HostStatus::NoDrive);
}

// The new list has the earlier one's permission bits, and as the superuser
// its owner and group.
TEST_F(PosixFileSystemTest, TheNewListKeepsTheEarlierListsBitsAndOwner) {
  dir.write("all.lst", "earlier\r\n");
  ASSERT_EQ(::chmod((dir / "all.lst").c_str(), 0640), 0);
  // Only the superuser may give a file to another owner, so the owner and group are set and
  // checked in that case alone.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir / "all.lst").c_str(), 1234, 5678), 0);
  }
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:ALL.LST", file), HostStatus::Ok);
  ASSERT_EQ(file->append("new\r\n"), HostStatus::Ok);
  ASSERT_EQ(file->sync(), HostStatus::Ok);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  struct stat status;
  ASSERT_EQ(::stat((dir / "all.lst").c_str(), &status), 0);
  // 0640 is not what a new list gets under the usual mask 022, which would be 0644, so bits that
  // were not carried over would show.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
  }
  EXPECT_EQ(dir.read("all.lst"), "new\r\n");
}

// Refuses the new list's owner or permission bits, with one error number.
class RefusingCarryOver : public SystemCalls {
 public:
  // Zero lets the real call through; another value goes into errno and the call returns -1, as a
  // refusal by the kernel would.
  int ownerError = 0;
  int modeError = 0;
  int fchown(int fd, uid_t owner, gid_t group) override {
    if (ownerError == 0) return SystemCalls::fchown(fd, owner, group);
    errno = ownerError;
    return -1;
  }
  int fchmod(int fd, mode_t mode) override {
    if (modeError == 0) return SystemCalls::fchmod(fd, mode);
    errno = modeError;
    return -1;
  }
};

// The errors to provoke, zero for none, and what must follow from them.
struct CarryCase {
  int ownerError, modeError;
  const char* notKept;  // what the list says it did not keep
  bool keepsOwner;      // as the superuser
};

// What the new list cannot take over from the earlier one is told, and the
// list is written all the same: without the owner (as the superuser), or,
// without the bits, with those of a new list, never the temporary file's
// private ones.
TEST_F(PosixFileSystemTest, WhatTheNewListCannotKeepIsTold) {
  const bool root = ::geteuid() == 0;
  // A fixed mask makes the fallback bits in the expected texts certain: 0666 without 022 is 0644.
  // The caller's mask is put back after the last case.
  const mode_t mask = ::umask(022);
  const std::vector<CarryCase> cases = {
      {0, 0, "", true},
      {EPERM, 0, "the earlier list's owner and group (Operation not permitted)", false},
      {0, EIO, "the earlier list's permission bits 0604 (Input/output error); it has 0644", true},
      {EPERM, EIO,
       "the earlier list's owner and group (Operation not permitted), nor its permission bits "
       "0604 (Input/output error); it has 0644",
       false},
  };
  for (const CarryCase& c : cases) {
    // Without the superuser's rights no owner is carried over, nor refused.
    if (!root && c.ownerError != 0) continue;
    SCOPED_TRACE(c.notKept);
    dir.write("all.lst", "earlier\r\n");
    // 0604 differs from the fallback 0644, so the final check can tell whether the bits were
    // carried over.
    ASSERT_EQ(::chmod((dir / "all.lst").c_str(), 0604), 0);
    if (root) {
      ASSERT_EQ(::chown((dir / "all.lst").c_str(), 1234, 5678), 0);
    }
    RefusingCarryOver calls;
    calls.ownerError = c.ownerError;
    calls.modeError = c.modeError;
    SystemClock clock;
    PosixFileSystem refusing(DriveMap{{'C', dir.path()}}, clock, calls);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(refusing.openWrite("C:ALL.LST", file), HostStatus::Ok);
    // The text is complete as soon as the list is open, before anything is written, so a caller
    // can report the loss early.
    EXPECT_EQ(file->notCarriedOver(), c.notKept);
    ASSERT_EQ(file->append("new\r\n"), HostStatus::Ok);
    ASSERT_EQ(file->sync(), HostStatus::Ok);
    ASSERT_EQ(file->commit(), HostStatus::Ok);
    struct stat status;
    ASSERT_EQ(::stat((dir / "all.lst").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.modeError == 0 ? 0604u : 0644u);
    if (root) {
      // When the change of owner is refused, the file stays with the user who made it, here the
      // superuser with id 0.
      EXPECT_EQ(status.st_uid, c.keepsOwner ? 1234u : 0u);
    }
    EXPECT_EQ(dir.read("all.lst"), "new\r\n");
    EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  }
  ::umask(mask);
}

// Memory that runs out once the temporary file is made, as the list's own
// object is: the file goes with it.
TEST_F(PosixFileSystemTest, MemoryRunningOutAsAListIsOpenedLeavesNoTemporary) {
  struct OutOfMemory : SystemCalls {
    // The exception comes out of the step that sets the permission bits, when the temporary file
    // already exists and has to be cleaned up during unwinding.
    int fchmod(int, mode_t) override { throw std::bad_alloc(); }
  } calls;
  dir.write("all.lst", "earlier\r\n");
  SystemClock clock;
  PosixFileSystem starved(DriveMap{{'C', dir.path()}}, clock, calls);
  std::unique_ptr<WritableFile> file;
  // The exception must reach the caller and is not turned into a status; the output pointer stays
  // empty.
  EXPECT_THROW(starved.openWrite("C:ALL.LST", file), std::bad_alloc);
  EXPECT_FALSE(file);
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  EXPECT_EQ(dir.read("all.lst"), "earlier\r\n");
}

// A symbolic link stays a link: the new list replaces its final target, and
// its temporary file is made beside that target. A dangling link's target is
// made.
TEST_F(PosixFileSystemTest, AListBehindSymbolicLinksReplacesTheirTarget) {
  dir.makeDirectory("lists");
  dir.write("lists/all.real", "earlier\r\n");
  // This chain goes from all.lst to lists/middle to all.real, and the last link counts from
  // "lists", the directory it lies in. The third link is absolute and its target does not exist
  // yet.
  ASSERT_EQ(::symlink("lists/middle", (dir / "all.lst").c_str()), 0);
  ASSERT_EQ(::symlink("all.real", (dir / "lists/middle").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "lists/new.real").c_str(), (dir / "new.lst").c_str()), 0);
  for (const char* name : {"C:ALL.LST", "C:NEW.LST"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs.openWrite(name, file), HostStatus::Ok);
    ASSERT_EQ(file->append(std::string(name) + "\r\n"), HostStatus::Ok);
    ASSERT_EQ(file->sync(), HostStatus::Ok);
    // The temporary file belongs beside the target, because a rename can replace a file in one
    // step only within one file system, and a link may lead into another.
    EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
    EXPECT_EQ(hiddenNames("lists").size(), 1u);
    ASSERT_EQ(file->commit(), HostStatus::Ok);
  }
  struct stat status;
  // lstat looks at the link itself. stat would follow it and could not tell whether the rename had
  // replaced the link by a file.
  ASSERT_EQ(::lstat((dir / "all.lst").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::lstat((dir / "lists/middle").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(dir.read("lists/all.real"), "C:ALL.LST\r\n");
  EXPECT_EQ(dir.read("lists/new.real"), "C:NEW.LST\r\n");
  EXPECT_EQ(hiddenNames("lists"), std::vector<std::string>{});
}

struct TargetCase {
  const char* what;
  // The status openWrite must give. Where directory is null, following the link must fail with
  // this same status.
  const char* link;  // what the link "list" holds
  HostStatus opened;
  const char* directory;  // of the target, relative to the test's directory
  const char* name;
};

TEST_F(PosixFileSystemTest, FollowsListsToTheirFinalTarget) {
  dir.makeDirectory("sub");
  dir.write("sub/real", "x");
  ASSERT_EQ(::symlink("loop2", (dir / "loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (dir / "loop2").c_str()), 0);
  // Following and opening may differ. "gone/none" is followed to a directory and a name although
  // the directory is missing, and only the open reports NoPath; "sub" is followed too, and the
  // open reports IsDirectory.
  const std::vector<TargetCase> cases = {
      {"relative", "sub/real", HostStatus::Ok, "/sub", "real"},
      {"dangling", "sub/none", HostStatus::Ok, "/sub", "none"},
      {"into a missing directory", "gone/none", HostStatus::NoPath, "/gone", "none"},
      {"a directory", "sub", HostStatus::IsDirectory, "", "sub"},
      {"a directory with a slash", "sub/", HostStatus::IsDirectory, nullptr, nullptr},
      {"a loop", "loop1", HostStatus::Other, nullptr, nullptr},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link and not its target. In the first round there is none, which is no error.
    std::filesystem::remove(dir / "list");
    ASSERT_EQ(::symlink(c.link, (dir / "list").c_str()), 0);
    EXPECT_EQ(openWrite("C:LIST"), c.opened);
    ListTarget target;
    const HostStatus followed = followToTarget(dir.path(), "list", target);
    if (c.directory == nullptr) {
      // A loop or a trailing slash yields no target, so there is no directory or name to compare.
      EXPECT_EQ(followed, c.opened);
      continue;
    }
    ASSERT_EQ(followed, HostStatus::Ok);
    // An empty directory in the case stands for the test's directory itself.
    EXPECT_EQ(target.directory, dir.path() + c.directory);
    EXPECT_EQ(target.name, c.name);
  }
  EXPECT_EQ(hiddenNames("sub"), std::vector<std::string>{});
}

// Only the temporary files of the list named, beside its final target, and
// only ordinary files.
TEST_F(PosixFileSystemTest, LeftoversOfKilledRunsAreRemoved) {
  dir.makeDirectory("lists");
  ASSERT_EQ(::symlink("lists/all.real", (dir / "allfiles.lst").c_str()), 0);
  // The first two names have the six characters after the dash that mark a temporary file and must
  // go. "short" has only five, ".bak" lacks the marker, and the last two belong to other names or
  // to another directory.
  for (const char* name : {"lists/.all.real.tessarv-AAAAAA", "lists/.all.real.tessarv-bbbbbb",
                           "lists/.all.real.tessarv-short", "lists/.all.real.bak",
                           ".allfiles.lst.tessarv-CCCCCC", ".NEWFILES.LST.tessarv-DDDDDD"}) {
    dir.write(name, "left");
  }
  // Its name has the right form with six characters, so only its being a directory keeps it from
  // removal.
  dir.makeDirectory("lists/.all.real.tessarv-dirdir");
  // The name is a link to lists/all.real, so the cleanup looks in "lists" for that name. The file
  // called after the link, beside the link, stays.
  fs.removeLeftovers("C:ALLFILES.LST");
  EXPECT_EQ(hiddenNames("lists"),
            (std::vector<std::string>{".all.real.bak", ".all.real.tessarv-dirdir",
                                      ".all.real.tessarv-short"}));
  EXPECT_EQ(hiddenNames(), (std::vector<std::string>{".NEWFILES.LST.tessarv-DDDDDD",
                                                     ".allfiles.lst.tessarv-CCCCCC"}));
  // There is no list of this name; its leftovers are still found by the spelling given.
  fs.removeLeftovers("C:NEWFILES.LST");
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{".allfiles.lst.tessarv-CCCCCC"});
}

// One run at a time: a second lock of the same directory is refused until
// the first goes. A lock file that cannot be one is no lock and no refusal.
TEST_F(PosixFileSystemTest, TheRunLockIsHeldAgainstASecondRun) {
  const std::filesystem::path home = std::filesystem::current_path();
  // The lock file is made in the current directory and not on a mapped drive: the second file
  // system below has no drives and still meets the same lock.
  std::filesystem::current_path(dir.path());
  PosixFileSystem second;
  std::unique_ptr<RunLock> first;
  std::unique_ptr<RunLock> again;
  EXPECT_EQ(fs.lockRun(first), HostStatus::Ok);
  EXPECT_TRUE(first);
  // Both attempts come from one process, so the lock has to belong to the open file; a lock owned
  // by the process would not refuse its own second attempt.
  EXPECT_EQ(second.lockRun(again), HostStatus::Locked);
  EXPECT_FALSE(again);
  EXPECT_FALSE(foreignProgramCanLock(dir / ".tessarv.lock", LockKind::Shared));
  // Destroying the lock object is what releases the lock.
  first.reset();
  EXPECT_EQ(second.lockRun(again), HostStatus::Ok);
  again.reset();
  // The lock file stays after the release, so its mere presence does not mean that a run is going
  // on.
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{".tessarv.lock"});
  std::filesystem::remove(dir / ".tessarv.lock");
  dir.makeDirectory(".tessarv.lock");
  const HostStatus status = fs.lockRun(first);
  // A directory in the lock file's place gives some other failure, so a caller can tell "no lock
  // possible" from "another run is active".
  EXPECT_NE(status, HostStatus::Ok);
  EXPECT_NE(status, HostStatus::Locked);
  EXPECT_FALSE(first);
  std::filesystem::current_path(home);
}

// The probe's open kept for reading: other programs may read beside it from
// then on, and it reads the file from its first byte again when asked. A
// program that takes the file during the change refuses it.
TEST_F(PosixFileSystemTest, AProbesOpenIsKeptForReading) {
  dir.write("files.bbs", "first line\r\n");
  const std::string host = dir / "files.bbs";
  std::unique_ptr<ReadableFile> probe;
  ASSERT_EQ(fs.openRead("C:FILES.BBS", ShareMode::Exclusive, probe), HostStatus::Ok);
  ASSERT_TRUE(probe->sharingChangeable());
  ASSERT_EQ(probe->shareForReading(), HostStatus::Ok);
  EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Shared));
  EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
  char buffer[64];
  std::size_t got = 0;
  // The text is 12 bytes and fits the buffer, so one read takes it whole. Without the rewind the
  // second round would start at the end of the file and get nothing.
  for (int reading = 0; reading < 2; ++reading) {
    ASSERT_EQ(probe->read(buffer, sizeof buffer, got), HostStatus::Ok);
    EXPECT_EQ(std::string(buffer, got), "first line\r\n");
    ASSERT_EQ(probe->rewind(), HostStatus::Ok);
  }
  // Lets go of the shared lock, which would otherwise refuse the exclusive open below.
  probe.reset();

  // Changing an flock lock from exclusive to shared is not one atomic step: the old lock may go
  // before the new one is granted, and another program can take the file in between. These calls
  // bring that about.
  tessarv::testing::LockChangeRace calls(host);
  SystemClock clock;
  PosixFileSystem taken(DriveMap{{'C', dir.path()}}, clock, calls);
  ASSERT_EQ(taken.openRead("C:FILES.BBS", ShareMode::Exclusive, probe), HostStatus::Ok);
  EXPECT_EQ(probe->shareForReading(), HostStatus::Locked);
  EXPECT_TRUE(calls.tookIt());
  // A refusal also leaves a reason with the file: its host path and a text.
  EXPECT_EQ(probe->lastReason().hostPath, host);
  EXPECT_FALSE(probe->lastReason().text.empty());
}

// A failure while reading names the file by its absolute host path, also
// for a path from the current directory, whether the file was opened after
// a walk or through its held directory.
TEST_F(PosixFileSystemTest, AReadFailureNamesTheFileByItsAbsoluteHostPath) {
  dir.makeDirectory("area");
  dir.write("area/files.bbs", "line\r\n");
  // Old dates make the directories' time stamps trusted, which is the condition for holding them
  // open; freshly changed ones would not be held.
  for (const char* directory : {"area", "."}) dir.setDate(directory, 2000, 1, 1);
  // The temporary directory may itself lie behind a symbolic link, so the expected path is taken
  // with links resolved.
  const std::string host = std::filesystem::canonical(dir.path()) / "area/files.bbs";
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  tessarv::testing::LockChangeRace calls(host);
  SystemClock clock;
  PosixFileSystem here(DriveMap{}, clock, calls);
  // The first open walks the path and leaves the directory held; the second goes through the held
  // one and must report the same absolute path.
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "after a walk" : "through the held directory");
    std::unique_ptr<ReadableFile> probe;
    ASSERT_EQ(here.openRead("AREA\\FILES.BBS", ShareMode::Exclusive, probe), HostStatus::Ok);
    EXPECT_EQ(here.heldDirectories(), 1u);
    EXPECT_EQ(probe->shareForReading(), HostStatus::Locked);
    EXPECT_EQ(probe->lastReason().hostPath, host);
    // Gives up the foreign lock taken in this round, which would refuse the exclusive open of the
    // next.
    calls.letGo();
  }
  std::filesystem::current_path(home);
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
    // Releasing a lock is passed on whatever the error set, so only attempts to take one are
    // refused.
    if (lockError_ == 0 || (operation & LOCK_UN) != 0) return SystemCalls::flock(fd, operation);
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
  HostStatus newList;      // a list without an earlier file takes no lock
  HostStatus earlierList;  // one whose earlier file is tested
};

// An open for writing that fails leaves the directory as it was: no new file,
// no temporary file, the earlier list untouched.
TEST_F(PosixFileSystemTest, AFailedOpenForWritingLeavesTheDirectoryAsItWas) {
  // A failing status call stops both opens. A failing lock stops only the list with an earlier
  // file, since a new name has nothing to lock: ENOMEM becomes NoMemory, EWOULDBLOCK becomes
  // Locked.
  const std::vector<OpenStepCase> cases = {
      {EIO, 0, HostStatus::IoError, HostStatus::IoError},
      {0, ENOMEM, HostStatus::Ok, HostStatus::NoMemory},
      {0, EWOULDBLOCK, HostStatus::Ok, HostStatus::Locked},
  };
  dir.write("earlier.lst", "keep");
  SystemClock clock;
  for (const OpenStepCase& c : cases) {
    // Marks the case by both error numbers, the status error in the thousands.
    SCOPED_TRACE(c.statusError * 1000 + c.lockError);
    RefusingOpenSteps calls(c.statusError, c.lockError);
    PosixFileSystem refusing(DriveMap{{'C', dir.path()}}, clock, calls);
    std::unique_ptr<WritableFile> file;
    EXPECT_EQ(refusing.openWrite("C:NEW.LST", file), c.newList);
    // Where the new list did open, it is dropped uncommitted here, so the checks below expect a
    // clean directory in each case.
    file.reset();
    EXPECT_EQ(refusing.openWrite("C:EARLIER.LST", file), c.earlierList);
    EXPECT_FALSE(file);
    EXPECT_FALSE(dir.exists("NEW.LST"));
    EXPECT_EQ(dir.read("earlier.lst"), "keep");
    EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  }
}

// Fails the syncs of files and directories, or the rename, with error numbers.
class FailingSyncs : public SystemCalls {
 public:
  int fileSyncError = 0;
  int directorySyncError = 0;
  int renameError = 0;
  int fsync(int fd) override {
    // Files and directories are synced by the same call, so the descriptor's type decides which
    // error applies. The global fstat is used, outside the calls under test.
    struct stat status;
    const bool directory = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    const int error = directory ? directorySyncError : fileSyncError;
    if (error == 0) return SystemCalls::fsync(fd);
    errno = error;
    return -1;
  }
  int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) override {
    if (renameError == 0) return SystemCalls::renameat(fromDirectory, from, toDirectory, to);
    errno = renameError;
    return -1;
  }
};

// The errors to provoke, zero for none, then the status each step must give in turn.
struct SyncCase {
  const char* what;
  int fileSync, rename, directorySync;
  HostStatus synced, committed, directorySynced;
  const char* after;  // the list's content at the end
};

TEST_F(PosixFileSystemTest, SyncAndRenameFailuresLeaveTheEarlierListOrTheWholeNewOne) {
  // A failed sync bars the commit, and a failed commit bars the directory's sync, so the earlier
  // list stays. EINVAL from a directory's sync counts as success, being how a file system says it
  // does not support one. EIO there is reported, but the rename has already happened and the new
  // list stands.
  const std::vector<SyncCase> cases = {
      {"the disk lost the list", EIO, 0, 0, HostStatus::IoError, HostStatus::IoError,
       HostStatus::IoError, "earlier\r\n"},
      {"no room for the name", 0, ENOSPC, 0, HostStatus::Ok, HostStatus::NoSpace,
       HostStatus::IoError, "earlier\r\n"},
      {"the rename refused", 0, EPERM, 0, HostStatus::Ok, HostStatus::ReadOnly, HostStatus::IoError,
       "earlier\r\n"},
      {"a directory that cannot be synced", 0, 0, EINVAL, HostStatus::Ok, HostStatus::Ok,
       HostStatus::Ok, "new\r\n"},
      {"the directory's sync failed", 0, 0, EIO, HostStatus::Ok, HostStatus::Ok,
       HostStatus::IoError, "new\r\n"},
  };
  SystemClock clock;
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("all.lst", "earlier\r\n");
    FailingSyncs calls;
    calls.fileSyncError = c.fileSync;
    calls.renameError = c.rename;
    calls.directorySyncError = c.directorySync;
    PosixFileSystem failing(DriveMap{{'C', dir.path()}}, clock, calls);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(failing.openWrite("C:ALL.LST", file), HostStatus::Ok);
    ASSERT_EQ(file->append("new\r\n"), HostStatus::Ok);
    EXPECT_EQ(file->sync(), c.synced);
    // Called even after a failed sync: the writer itself must refuse to put an incomplete list in
    // place.
    EXPECT_EQ(file->commit(), c.committed);
    EXPECT_EQ(file->syncDirectory(), c.directorySynced);
    // Without a commit the temporary file is still there, and discard must manage to remove it.
    if (c.committed != HostStatus::Ok) {
      EXPECT_TRUE(file->discard());
    }
    EXPECT_EQ(dir.read("all.lst"), c.after);
    EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
  }
}

TEST_F(PosixFileSystemTest, BuffersLargeOutputAndWritesItAllOut) {
  std::string expected;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:BIG.LST", file), HostStatus::Ok);
  // Records of 98 to 101 bytes, 301'890 bytes in all, so that output has to leave the buffer many
  // times and at points that do not fall on record ends.
  for (int i = 0; i < 3000; ++i) {
    const std::string record = std::to_string(i) + std::string(95, '.') + "\r\n";
    expected += record;
    ASSERT_EQ(file->append(record), HostStatus::Ok);
  }
  // One record of 200'002 bytes after many small ones and before another small one: it must not
  // overtake what is still buffered, nor be overtaken.
  ASSERT_EQ(file->append(std::string(200'000, 'L') + "\r\n"), HostStatus::Ok);
  expected += std::string(200'000, 'L') + "\r\n";
  ASSERT_EQ(file->append("last\r\n"), HostStatus::Ok);
  expected += "last\r\n";
  ASSERT_EQ(file->sync(), HostStatus::Ok);
  ASSERT_EQ(file->commit(), HostStatus::Ok);
  EXPECT_EQ(dir.read("BIG.LST"), expected);
}

// The torn-record rule on a real file: a file size limit makes the kernel take
// only part of a write, and refuse the rest, just as a disk that fills up does.
// The new list keeps only whole records; given up, it leaves the earlier one.
TEST_F(PosixFileSystemTest, ADiskThatTakesPartOfAWriteLeavesOnlyWholeRecords) {
  // 100 bytes, more than the limit set below, so the earlier list would show it if it were written
  // over or cut.
  dir.write("out.lst", std::string(100, 'o'));
  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The size limit holds for a whole process, so it is set in a child and the test program keeps
  // its own. SIGXFSZ is ignored there because it would end the child; ignored, it lets the write
  // fail with an error instead.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Five records of 10 bytes make 50, so the limit falls in the middle of the third.
    limit.rlim_cur = 25;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
    std::string report;
    {
      // This block closes before _exit, which runs no destructors, so the file system and the list
      // are destroyed properly.
      PosixFileSystem childFs(DriveMap{{'C', dir.path()}});
      std::unique_ptr<WritableFile> file;
      // The report gets one byte per call, the status as a character, because the child's
      // expectations would not reach the parent.
      report.push_back(static_cast<char>(childFs.openWrite("C:OUT.LST", file)));
      if (file) {
        for (int i = 1; i <= 5; ++i) {
          // These appends succeed although the file cannot hold them: the records only go into the
          // buffer, and the shortage comes to light at the sync.
          report.push_back(static_cast<char>(file->append("record0" + std::to_string(i) + "\r\n")));
        }
        report.push_back(static_cast<char>(file->sync()));
        // Once a write has failed, later records must be refused too, or they would follow a gap
        // in the list.
        report.push_back(static_cast<char>(file->append("later\r\n")));
        report.push_back(static_cast<char>(file->sync()));
        report.push_back(static_cast<char>(file->commit()));
        // What the temporary file holds, before it is given up.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
          // Only the temporary file begins with a dot; its content goes into the report behind a
          // "|", which parts it from the status bytes.
          const std::string name = entry.path().filename().string();
          if (name.front() == '.') report += "|" + dir.read(name);
        }
        file->discard();
      }
    }
    (void)!::write(results[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(results[1]);
  // The report is 31 bytes: 10 statuses, the "|" and 20 bytes of records. One read is enough for
  // it.
  std::string got(128, '\0');
  // The parent has closed its own writing end, so a child that dies early gives end of file here
  // and not an endless wait.
  const ssize_t n = ::read(results[0], got.data(), got.size());
  ::close(results[0]);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);

  const auto s = [](HostStatus status) { return static_cast<char>(status); };
  // Six successes for the open and the five appends, then four refusals for the sync, the later
  // append, the second sync and the commit.
  std::string expected = {s(HostStatus::Ok),      s(HostStatus::Ok),      s(HostStatus::Ok),
                          s(HostStatus::Ok),      s(HostStatus::Ok),      s(HostStatus::Ok),
                          s(HostStatus::NoSpace), s(HostStatus::NoSpace), s(HostStatus::NoSpace),
                          s(HostStatus::NoSpace)};
  // 25 bytes went in: two whole records of ten, the third cut away.
  expected += "|record01\r\nrecord02\r\n";
  EXPECT_EQ(got, expected);
  EXPECT_EQ(dir.read("out.lst"), std::string(100, 'o'));
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

struct FindCase {
  std::string path;
  std::optional<FoundFile> expected;
};

// Directories, names with a leading dot and dangling links are not found. A link to an ordinary
// file gives the size and date of its target.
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
  // 3'221'225'472 bytes, beyond a signed 32-bit size. truncate only sets the length, so the test
  // does not have to write that much.
  const std::int64_t threeGiB = std::int64_t{3} << 30;
  ASSERT_EQ(::truncate((dir / "area/sparse.bin").c_str(), threeGiB), 0);
  dir.setDate("area/sparse.bin", 1993, 2, 15);
  dir.write("area/a-rather-long-name.txt", "long");
  dir.setDate("area/a-rather-long-name.txt", 1993, 2, 15);

  const FoundFile readme{5, dateWord(1993, 2, 15)};
  // Dates outside the DOS range are clamped: 1975 shows as 1 January 1980 and 2200 as 31 December
  // 2107. A wildcard is accepted in the last component only, so "AR*" as a directory finds
  // nothing.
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
    // Stops here if just one side has a result, since both are dereferenced below.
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
  // The sizes 1 and 2 tell which of the two files was found.
  EXPECT_EQ(fs.findFirst("C:A.TXT")->size, 1);
  EXPECT_EQ(fs.findFirst("C:a.txt")->size, 2);
}

TEST_F(PosixFileSystemTest, AWildcardFindsTheFirstMatchingOrdinaryFileInDirectoryOrder) {
  dir.makeDirectory("wild");
  // Its name part is longer than 8 characters, so wildcards pass over it although "*.TXT" would
  // fit it otherwise.
  dir.write("wild/longname-file.txt", "long name, never matched");
  dir.makeDirectory("wild/sub.txt");
  dir.write("wild/other.doc", "no");
  dir.write("wild/b.txt", "bb");
  dir.write("wild/c.txt", "ccc");
  // Which of the two comes first is up to the host, so the expected size is taken from its own
  // order: 2 for b.txt, 3 for c.txt.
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
  // Only a directory fits this pattern, and a directory is never the result of a search.
  EXPECT_FALSE(fs.findFirst("C:\\WILD\\SUB.*"));
  EXPECT_FALSE(fs.findFirst("C:\\WILD\\LONGNAME*.*"));
}

// A directory whose names do not fit an index (here: any name) is read at
// each lookup, with the same answers.
TEST_F(PosixFileSystemTest, ADirectoryTooLargeToIndexIsReadInstead) {
  dir.makeDirectory("files/area");
  dir.write("files/area/readme.txt", "readme");
  dir.write("files/area/Data.txt", "22");
  dir.write("files/area/DATA.TXT", "333");
  dir.write("files/area/data.txt", "4444");
  for (const char* directory : {"files/area", "files", "."}) dir.setDate(directory, 2000, 1, 1);
  SystemClock clock;
  // The last argument is the room for an index, so small that no name fits. The fixture's file
  // system, which does index, gives the expected answers.
  PosixFileSystem unindexed(DriveMap{{'C', dir.path()}}, clock, SystemCalls::host(), 1);
  ASSERT_EQ(tessarv::testing::readAll(unindexed, "C:\\FILES\\AREA\\README.TXT"), "readme");
  for (int round = 0; round < 2; ++round) {  // the second time with the area held
    for (const char* path :
         {"C:\\FILES\\AREA\\README.TXT", "C:\\FILES\\AREA\\DATA.TXT", "c:files/area/dAtA.TxT",
          "C:\\FILES\\AREA\\Data.txt", "C:\\FILES\\AREA\\MISSING.TXT", "C:\\FILES\\AREA\\*.TXT",
          "C:\\FILES\\AREA\\R*.*", "C:\\FILES\\NONE\\README.TXT"}) {
      SCOPED_TRACE(path);
      // A path with a wildcard can be searched for but not opened, so reading is compared only for
      // plain names.
      if (!hasWildcard(path)) {
        EXPECT_EQ(tessarv::testing::readAll(unindexed, path), readAll(path));
      }
      const std::optional<FoundFile> expected = fs.findFirst(path);
      const std::optional<FoundFile> found = unindexed.findFirst(path);
      ASSERT_EQ(found.has_value(), expected.has_value());
      if (found) {
        EXPECT_EQ(found->size, expected->size);
      }
    }
  }
  // Proves that the answers above came from reading the directory and that no partial index was
  // kept.
  EXPECT_EQ(unindexed.indexes().size(), 0u);
}

// The name index must see a directory's changes however it was used before,
// from the next check on (a file opened there starts a new pass).
TEST_F(PosixFileSystemTest, FindsFilesAddedOrRenamedAfterTheIndexWasBuilt) {
  dir.makeDirectory("area");
  dir.write("area/one.txt", "1");
  // An old date makes the stamp trusted, so the index can be kept; the next write into the
  // directory changes the stamp.
  dir.setDate("area", 2000, 1, 1);
  dir.setDate(".", 2000, 1, 1);
  ASSERT_TRUE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  ASSERT_TRUE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  // Two lookups and still one build per directory: the second was answered from the indexes
  // already there.
  EXPECT_EQ(fs.indexes().builds(), 2u);  // the drive's directory and AREA, once each

  dir.write("area/two.txt", "22");
  // Opening a file there brings the check that notices the new stamp; without it the held index
  // could still answer that TWO.TXT is missing.
  ASSERT_EQ(openRead("C:\\AREA\\ONE.TXT"), HostStatus::Ok);
  EXPECT_EQ(fs.findFirst("C:\\AREA\\TWO.TXT")->size, 2);
  ASSERT_EQ(std::rename((dir / "area/one.txt").c_str(), (dir / "area/uno.txt").c_str()), 0);
  ASSERT_EQ(openRead("C:\\AREA\\TWO.TXT"), HostStatus::Ok);
  EXPECT_FALSE(fs.findFirst("C:\\AREA\\ONE.TXT"));
  EXPECT_EQ(fs.findFirst("C:\\AREA\\UNO.TXT")->size, 1);
  EXPECT_EQ(fs.findFirst("C:\\AREA\\UNO.*")->size, 1);
}

// TMPDIR set for the scratch files made while it lives.
class TemporaryDirectoryVariable {
 public:
  explicit TemporaryDirectoryVariable(const std::string& dir) {
    const char* before = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer getenv gave. The
    // optional keeps a variable that was not set apart from one set to an empty text.
    if (before != nullptr) saved_ = before;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  // Restores the earlier value, or removes the variable if there was none, so that other tests
  // find the environment unchanged.
  ~TemporaryDirectoryVariable() {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> saved_;
};

// The scratch file has no name in the temporary directory, not even while
// it is open, and reads back what was added, from any offset. Without that
// directory there is none.
TEST(PosixScratch, HasNoNameAndReadsBackWhatWasAdded) {
  TempDir dir;
  PosixFileSystem files;
  std::unique_ptr<ScratchFile> scratch;
  {
    TemporaryDirectoryVariable gone(dir.path() + "/gone");
    EXPECT_EQ(files.openScratch(scratch), HostStatus::NoPath);
    EXPECT_FALSE(scratch);
  }
  {
    // The variable matters only during the open; the scratch file is used below after the old
    // value is back.
    TemporaryDirectoryVariable tmp(dir.path());
    ASSERT_EQ(files.openScratch(scratch), HostStatus::Ok);
  }
  // The scratch file is still open at this point, so an entry for it would be seen.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // 70'004 bytes, added in two uneven parts. The read at 70'000 asks for 8 bytes and gets the 4
  // that are left.
  const std::string data = std::string(70000, 'a') + "tail";
  ASSERT_EQ(scratch->append(data.substr(0, 5)), HostStatus::Ok);
  ASSERT_EQ(scratch->append(data.substr(5)), HostStatus::Ok);
  char buffer[8];
  std::size_t got = 0;
  ASSERT_EQ(scratch->readAt(70000, buffer, sizeof buffer, got), HostStatus::Ok);
  EXPECT_EQ(std::string(buffer, got), "tail");
  // Reading exactly at the end is no failure: the status is Ok and the count 0.
  ASSERT_EQ(scratch->readAt(data.size(), buffer, sizeof buffer, got), HostStatus::Ok);
  EXPECT_EQ(got, 0u);
}

}  // namespace
}  // namespace tessarv::platform
