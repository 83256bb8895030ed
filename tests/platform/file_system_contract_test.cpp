// What the file layer relies on from every FileSystem, run against the host
// implementation that the build compiles (POSIX or Windows) on a real
// temporary folder mapped as drive C, and against the memory double that the
// upper layers' tests use, so that the double is never looser than a host.
// Each implementation sets its files up through a Board; what needs another
// program's lock, permissions or dates of the host's own is asked of the
// hosts only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/foreign_lock.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

using testing::ForeignLock;
using testing::foreignProgramCanLock;
using testing::LockKind;
using testing::MemoryFileSystem;
using testing::TempDir;

// The folder that drive C names, seen from the test: paths relative to it
// with "/", names in the case they are stored in.
class Board {
 public:
  virtual ~Board() = default;
  virtual FileSystem& files() = 0;
  // Writes a file, making the folders on the way.
  virtual void write(const std::string& relative, const std::string& content) = 0;
  virtual void makeDirectory(const std::string& relative) = 0;
  virtual void remove(const std::string& relative) = 0;
  // Takes away the permission to write the file.
  virtual void makeReadOnly(const std::string& relative) = 0;
  // Exactly this name, in this case.
  virtual bool exists(const std::string& relative) const = 0;
  virtual std::string read(const std::string& relative) const = 0;
  // The names in a folder, sorted.
  virtual std::vector<std::string> names(const std::string& under) const = 0;
  // The last component of the host path of drive C.
  virtual std::string folderName() const = 0;
};

class HostBoard : public Board {
 public:
  FileSystem& files() override { return *files_; }
  void write(const std::string& relative, const std::string& content) override {
    dir_.write(relative, content);
  }
  void makeDirectory(const std::string& relative) override { dir_.makeDirectory(relative); }
  void remove(const std::string& relative) override { std::filesystem::remove(dir_ / relative); }
  void makeReadOnly(const std::string& relative) override {
    using std::filesystem::perms;
    std::filesystem::permissions(dir_ / relative,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  bool exists(const std::string& relative) const override {
    const std::filesystem::path path = dir_ / relative;
    if (!std::filesystem::exists(path)) return false;
    // Only the name in this case (a host that ignores case finds others too).
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
      if (entry.path().filename() == path.filename()) return true;
    }
    return false;
  }
  std::string read(const std::string& relative) const override { return dir_.read(relative); }
  std::vector<std::string> names(const std::string& under) const override {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / under)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folderName() const override {
    return std::filesystem::path(dir_.path()).filename().string();
  }

  TempDir dir_;
  std::unique_ptr<FileSystem> files_ = makeHostFileSystem({{'c', dir_.path()}});  // either case
};

class MemoryBoard : public Board {
 public:
  FileSystem& files() override { return files_; }
  void write(const std::string& relative, const std::string& content) override {
    files_.addFile(dosPath(relative), content);
  }
  void makeDirectory(const std::string& relative) override {
    files_.addDirectory(dosPath(relative));
  }
  void remove(const std::string& relative) override { files_.remove(dosPath(relative)); }
  void makeReadOnly(const std::string& relative) override {
    files_.entry(dosPath(relative)).readOnly = true;
  }
  bool exists(const std::string& relative) const override {
    return files_.storedPath(dosPath(relative)) == dosPath(relative);
  }
  std::string read(const std::string& relative) const override {
    return files_.content(dosPath(relative));
  }
  std::vector<std::string> names(const std::string& under) const override {
    return files_.namesIn(dosPath(under));
  }
  std::string folderName() const override { return "drive-c"; }

 private:
  static std::string dosPath(std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return "C:\\" + relative;
  }
  MemoryFileSystem files_;
};

struct Implementation {
  const char* name;
  std::function<std::unique_ptr<Board>()> make;
};

void PrintTo(const Implementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

class FileSystemContract : public ::testing::TestWithParam<Implementation> {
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
    std::vector<std::string> names = dir.names(under);
    std::erase_if(names, [](const std::string& name) { return name.front() != '.'; });
    return names;
  }

  std::unique_ptr<Board> board = GetParam().make();
  Board& dir = *board;
  FileSystem* fs = &board->files();
};

// What needs the host's own files: another program's locks, the host's dates.
class HostFileSystemContract : public ::testing::Test {
 protected:
  HostStatus openRead(std::string_view path, ShareMode share = ShareMode::Compatible) {
    std::unique_ptr<ReadableFile> file;
    return fs->openRead(path, share, file);
  }

  HostStatus openWrite(std::string_view path) {
    std::unique_ptr<WritableFile> file;
    return fs->openWrite(path, file);
  }

  std::optional<std::string> readAll(std::string_view path, HostStatus& status) {
    std::unique_ptr<ReadableFile> file;
    status = fs->openRead(path, ShareMode::Compatible, file);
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

  TempDir dir;
  std::unique_ptr<FileSystem> fs = makeHostFileSystem({{'c', dir.path()}});
};

TEST_P(FileSystemContract, OpensDosPathsIgnoringCaseWithTheFileLayersCodes) {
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

// An open reads its file again from the first byte when asked, and a
// probe's open is kept for reading where the host can share it.
TEST_P(FileSystemContract, AnOpenReadsItsFileAgainFromTheStart) {
  dir.write("files.bbs", "one\r\ntwo\r\n");
  for (const ShareMode share : {ShareMode::Compatible, ShareMode::Exclusive}) {
    std::unique_ptr<ReadableFile> file;
    ASSERT_EQ(fs->openRead("C:\\FILES.BBS", share, file), HostStatus::Ok);
    if (share == ShareMode::Exclusive && file->sharingChangeable()) {
      ASSERT_EQ(file->shareForReading(), HostStatus::Ok);
    }
    char buffer[64];
    std::size_t got = 0;
    ASSERT_EQ(file->read(buffer, 4, got), HostStatus::Ok);
    EXPECT_EQ(std::string(buffer, got), "one\r");
    for (int reading = 0; reading < 2; ++reading) {
      ASSERT_EQ(file->rewind(), HostStatus::Ok);
      std::string content;
      do {
        ASSERT_EQ(file->read(buffer, sizeof buffer, got), HostStatus::Ok);
        content.append(buffer, got);
      } while (got > 0);
      EXPECT_EQ(content, "one\r\ntwo\r\n");
    }
  }
}

TEST_P(FileSystemContract, FindsOrdinaryFilesIgnoringCaseAndMatchesWildcardsDosStyle) {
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

TEST_P(FileSystemContract, LookupsSeeFilesThatAppearAndDisappearAtOnce) {
  dir.write("area/first.zip", "1");
  ASSERT_TRUE(fs->findFirst("C:\\AREA\\FIRST.ZIP"));
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\SECOND.ZIP"));
  dir.write("area/second.zip", "22");
  const std::optional<FoundFile> second = fs->findFirst("C:\\AREA\\SECOND.ZIP");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size, 2);
  dir.remove("area/first.zip");
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\FIRST.ZIP"));
  EXPECT_FALSE(fs->findFirst("C:\\AREA\\F*.ZIP"));
}

TEST_F(HostFileSystemContract, DatesAreTheLocalCalendarDayOfTheLastWrite) {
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

TEST_F(HostFileSystemContract, AnotherProgramsHoldRefusesWhatItsKindRefuses) {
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

TEST_F(HostFileSystemContract, OpenFilesAreHeldAgainstOtherProgramsUntilClosed) {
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
  // Kept for reading, a probe's open shares the file as a reader's does; a
  // host that cannot change its sharing keeps others out until it is let go.
  if (probe->sharingChangeable()) {
    ASSERT_EQ(probe->shareForReading(), HostStatus::Ok);
    EXPECT_TRUE(foreignProgramCanLock(host, LockKind::Shared));
    EXPECT_FALSE(foreignProgramCanLock(host, LockKind::Exclusive));
  }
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

TEST_P(FileSystemContract, AListTakesItsNameWholeOnlyAtCommit) {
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

TEST_P(FileSystemContract, ADiscardedListLeavesTheNameAsItWas) {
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

TEST_P(FileSystemContract, TheRunLockIsRefusedToASecondHolderUntilReleased) {
  std::unique_ptr<RunLock> first, second;
  ASSERT_EQ(fs->lockRun(first), HostStatus::Ok);
  EXPECT_EQ(fs->lockRun(second), HostStatus::Locked);
  EXPECT_FALSE(second);
  // Hidden: no lookup finds it.
  EXPECT_FALSE(fs->findFirst("C:\\*.*"));
  first.reset();
  EXPECT_EQ(fs->lockRun(second), HostStatus::Ok);
}

TEST_P(FileSystemContract, OnlyTheTemporaryFilesOfTheListNamedAreLeftovers) {
  dir.write("allfiles.lst", "earlier list\r\n");
  for (const char* name : {".allfiles.lst.tessarv-AAAAAA", ".allfiles.lst.tessarv-bb12CC",
                           ".allfiles.lst.bak", ".newfiles.lst.tessarv-DDDDDD"}) {
    dir.write(name, "leftover");
  }
  std::unique_ptr<RunLock> lock;  // leftovers are removed only under it
  ASSERT_EQ(fs->lockRun(lock), HostStatus::Ok);
  fs->removeLeftovers("C:\\ALLFILES.LST");
  for (const auto& [name, kept] : {std::pair{".allfiles.lst.tessarv-AAAAAA", false},
                                   {".allfiles.lst.tessarv-bb12CC", false},
                                   {".allfiles.lst.bak", true},
                                   {".newfiles.lst.tessarv-DDDDDD", true}}) {
    EXPECT_EQ(dir.exists(name), kept) << name;
  }
  EXPECT_EQ(dir.read("allfiles.lst"), "earlier list\r\n");
}

TEST_P(FileSystemContract, WriteOpensRefusedWithTheirCodesLeaveNothingBehind) {
  dir.write("readonly.lst", "kept");
  dir.makeReadOnly("readonly.lst");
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

TEST_P(FileSystemContract, OneFileHasOneIdentity) {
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
TEST_P(FileSystemContract, HostPathsNameWhatExistsInItsOwnCase) {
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
    EXPECT_NE(hostPath.find(dir.folderName()), std::string::npos);
  }
  std::string hostPath;
  EXPECT_EQ(fs->hostPathOf("Q:README.TXT", hostPath), HostStatus::NoDrive);
  EXPECT_EQ(fs->hostPathOf("Q:\\README.TXT", hostPath), HostStatus::NoDrive);
  EXPECT_EQ(fs->hostPathOf("", hostPath), HostStatus::EmptyName);
}

INSTANTIATE_TEST_SUITE_P(
    EveryImplementation, FileSystemContract,
    ::testing::Values(Implementation{"Host", [] { return std::make_unique<HostBoard>(); }},
                      Implementation{"Memory", [] { return std::make_unique<MemoryBoard>(); }}),
    [](const ::testing::TestParamInfo<Implementation>& info) { return info.param.name; });

}  // namespace
}  // namespace tessarv::platform
