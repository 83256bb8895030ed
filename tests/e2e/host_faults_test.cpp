// The built program against real faults of the host: files held by another
// program, read-only lists, directories where files belong, areas that are
// all unavailable, a disk that fills up while the lists are written, and
// memory that runs out. A fault that ends the run leaves the earlier lists as
// they were.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/foreign_lock.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::ForeignLock;
using testing::LockKind;
using testing::ProgramResult;
using testing::TempDir;

const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";
const std::string kKept = "; the earlier lists were kept\n";
std::string accessError(const std::string& file) {
  return "tessarv: run ended: path/file access error (error 75) in " + file + kKept;
}
const std::string kEarlier = "earlier list\r\n";

void writeBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\nA2 x Second_Area\r\n");
  board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
  board.write("A1/one.zip", "1111");
  board.write("A2/FILES.BBS", "TWO.ZIP [2] The second file\r\n");
  board.write("A2/two.zip", "22");
}

struct HostFaultCase {
  const char* name;
  // Makes the fault; may give a lock that another program holds meanwhile.
  std::function<std::unique_ptr<ForeignLock>(const TempDir&)> fault;
  int exitStatus;
  std::string err;
  std::string screenText;  // shown on the final screen
  std::function<void(const TempDir&)> lists;
};

TEST(HostFaults, EachFaultEndsAsThePolicySays) {
  const HostFaultCase cases[] = {
      {"ALLFILES.LST read-only",
       [](const TempDir& b) {
         b.write("ALLFILES.LST", kEarlier);
         chmod((b / "ALLFILES.LST").c_str(), 0444);
         return nullptr;
       },
       75, accessError("ALLFILES.LST"), "Processing Directory:",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), kEarlier);
         EXPECT_FALSE(b.exists("NEWFILES.LST"));
       }},
      {"ALLFILES.LST a directory",
       [](const TempDir& b) {
         b.makeDirectory("ALLFILES.LST");
         b.write("NEWFILES.LST", kEarlier);
         return nullptr;
       },
       75, accessError("ALLFILES.LST"), "Processing Directory:",
       [](const TempDir& b) { EXPECT_EQ(b.read("NEWFILES.LST"), kEarlier); }},
      // Once cut ALLFILES.LST to its banner: now neither list changes.
      {"NEWFILES.LST read-only",
       [](const TempDir& b) {
         b.write("ALLFILES.LST", "earlier ALLFILES\r\n");
         b.write("NEWFILES.LST", kEarlier);
         chmod((b / "NEWFILES.LST").c_str(), 0444);
         return nullptr;
       },
       75, accessError("NEWFILES.LST"), "Processing Directory:",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), "earlier ALLFILES\r\n");
         EXPECT_EQ(b.read("NEWFILES.LST"), kEarlier);
       }},
      {"FILES.BBS a directory",
       [](const TempDir& b) {
         std::filesystem::remove(b / "A2/FILES.BBS");
         b.makeDirectory("A2/FILES.BBS");
         b.write("ALLFILES.LST", kEarlier);
         return nullptr;
       },
       75, accessError("A2\\FILES.BBS"), "First Area",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), kEarlier);
         EXPECT_FALSE(b.exists("NEWFILES.LST"));
       }},
      {"FILES.BBS held by another program",
       [](const TempDir& b) {
         auto lock = std::make_unique<ForeignLock>(b / "A2/FILES.BBS", LockKind::Exclusive);
         EXPECT_TRUE(lock->held());
         return lock;
       },
       0,
       "tessarv: warning: A2\\FILES.BBS is held by another program; area \"Second Area\" not "
       "available\n",
       "    Second Area                           not available",
       [](const TempDir& b) {
         const std::string all = b.read("ALLFILES.LST");
         EXPECT_NE(all.find("ONE.ZIP"), std::string::npos);
         EXPECT_EQ(all.find("Second Area"), std::string::npos);
         EXPECT_TRUE(all.ends_with(kFooterEnd));
       }},
      // The list is skipped as "held", as before; the other is written.
      {"ALLFILES.LST held by another program",
       [](const TempDir& b) {
         b.write("ALLFILES.LST", kEarlier);
         auto lock = std::make_unique<ForeignLock>(b / "ALLFILES.LST", LockKind::Shared);
         EXPECT_TRUE(lock->held());
         return lock;
       },
       1, "tessarv: warning: ALLFILES.LST is held by another program; it was not replaced\n",
       "Second Area",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), kEarlier);
         EXPECT_TRUE(b.read("NEWFILES.LST").ends_with(kFooterEnd));
       }},
      // An unmounted disk, a drive unmapped in cron's environment: lists of
      // no area would replace good ones.
      {"every area unavailable",
       [](const TempDir& b) {
         std::filesystem::remove(b / "A1/FILES.BBS");
         std::filesystem::remove(b / "A2/FILES.BBS");
         b.write("ALLFILES.LST", kEarlier);
         return nullptr;
       },
       1,
       "tessarv: warning: A1\\FILES.BBS not found ({board}/A1/FILES.BBS); area \"First Area\" "
       "not available\n"
       "tessarv: warning: A2\\FILES.BBS not found ({board}/A2/FILES.BBS); area \"Second Area\" "
       "not available\n"
       "tessarv: warning: not one of the 2 areas that .\\FLSEARCH.CTL names could be read; check "
       "its directories and the TESSARV_DRIVE_<letter> variables (cron does not pass the login "
       "shell's variables)\n"
       "tessarv: run ended: not one area could be read" +
           kKept,
       "    Second Area                           not available",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), kEarlier);
         EXPECT_FALSE(b.exists("NEWFILES.LST"));
       }},
      // The missing-configuration report waits ten seconds.
      {"TESSARV.CFG held by another program",
       [](const TempDir& b) {
         auto lock = std::make_unique<ForeignLock>(b / "TESSARV.CFG", LockKind::Shared);
         EXPECT_TRUE(lock->held());
         return lock;
       },
       1,
       "tessarv: warning: TESSARV.CFG is held by another program: nothing was scanned and no "
       "list was written\n",
       "There is no Configuration available",
       [](const TempDir& b) {
         EXPECT_FALSE(b.exists("ALLFILES.LST"));
         EXPECT_FALSE(b.exists("NEWFILES.LST"));
       }},
  };
  for (const HostFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    writeBoard(board);
    std::unique_ptr<ForeignLock> lock = c.fault(board);
    const ProgramResult result = testing::runProgramIn(board.path());
    lock.reset();
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    std::string err = c.err;
    for (std::size_t at = err.find("{board}"); at != std::string::npos; at = err.find("{board}")) {
      err.replace(at, 7, board.path());
    }
    EXPECT_EQ(result.err, err);
    EXPECT_NE(result.out.find(c.screenText), std::string::npos) << result.out;
    c.lists(board);
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
  }
}

// A tmpfs of 64 KiB mounted on a fresh directory, for as long as it lives.
class SmallDisk {
 public:
  SmallDisk() {
    if (geteuid() != 0) {
      reason_ = "mounting a small tmpfs needs root";
      return;
    }
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      reason_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string reason_;
};

std::uint64_t freeBytes(const std::string& directory) {
  struct statvfs info {};
  EXPECT_EQ(statvfs(directory.c_str(), &info), 0);
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// On a full disk the new lists are dropped and the earlier ones stay.
TEST(HostFaults, ADiskFillingUpKeepsTheEarlierLists) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.reason();
  // The board lives on a roomy disk; only the lists go to the small one.
  TempDir inputs;
  std::string dosInputs = inputs.path();
  for (char& c : dosInputs) {
    if (c == '/') c = '\\';
  }
  std::string filesBbs;
  for (int i = 0; i < 1500; ++i) {
    filesBbs += "ONE.ZIP [" + std::to_string(i) + "] Entry " + std::to_string(i) +
                " of an area too big for the disk\r\n";
  }
  inputs.write("area/files.bbs", filesBbs);
  inputs.write("area/one.zip", "12345");
  inputs.write("flsearch.ctl", dosInputs + "\\AREA x Big_Area\r\n");
  const std::string config = "\r\n\r\n<Default>\r\n2\r\n7\r\n" + dosInputs + "\r\n";
  TempDir roomy;
  roomy.write("TESSARV.CFG", config);
  disk.dir().write("TESSARV.CFG", config);
  disk.dir().write("ALLFILES.LST", "earlier ALLFILES\r\n");
  disk.dir().write("NEWFILES.LST", "earlier NEWFILES\r\n");

  const std::uint64_t freeBefore = freeBytes(disk.dir().path());
  const ProgramResult full = testing::runProgramIn(disk.dir().path());
  const ProgramResult fine = testing::runProgramIn(roomy.path());
  ASSERT_EQ(fine.exitStatus, 0) << fine.err;
  ASSERT_GT(roomy.read("ALLFILES.LST").size() + roomy.read("NEWFILES.LST").size(), 64u * 1024)
      << "the lists would fit the small disk";
  EXPECT_EQ(full.exitStatus, 61);
  EXPECT_TRUE(full.err == "tessarv: run ended: disk full (error 61) in ALLFILES.LST" + kKept ||
              full.err == "tessarv: run ended: disk full (error 61) in NEWFILES.LST" + kKept)
      << full.err;
  EXPECT_EQ(disk.dir().read("ALLFILES.LST"), "earlier ALLFILES\r\n");
  EXPECT_EQ(disk.dir().read("NEWFILES.LST"), "earlier NEWFILES\r\n");
  EXPECT_EQ(testing::leftoverFiles(disk.dir().path()), std::vector<std::string>{});
  // The room the dropped lists took is free again.
  EXPECT_EQ(freeBytes(disk.dir().path()), freeBefore);
}

// Built with AddressSanitizer, the program aborts where an allocation fails
// instead of throwing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Memory running out ends the run as a run-ending code does: its line on
// standard error, code 7 as the exit status, the earlier lists kept.
TEST(HostFaults, MemoryRunningOutEndsTheRunWithCode7) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer aborts where memory runs out";
  TempDir board;
  writeBoard(board);
  board.write("ALLFILES.LST", kEarlier);
  // A line of 16 MiB in the second area, in an address space of 32 MiB.
  board.write("A2/FILES.BBS", "TWO.ZIP " + std::string(16 << 20, 'x') + "\r\n");
  TempDir scratch;
  const std::string command = "cd '" + board.path() + "' && ulimit -v 32768 && exec '" +
                              TESSARV_BINARY + "' </dev/null >'" + scratch / "out" + "' 2>'" +
                              scratch / "err" + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(scratch.read("err"), "tessarv: run ended: out of memory (error 7)" + kKept);
  EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
  EXPECT_FALSE(board.exists("NEWFILES.LST"));
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
}

// The built program under address-space limits from where it can barely
// start up to where the run has room: at every size, no temporary file is
// left, and the run either replaces both lists or keeps both earlier ones.
// Memory runs out in start-up, while the lists are set up and while a long
// FILES.BBS line is read, and the run ends through the policy with code 7.
// Below that the loader cannot map the libraries (127), and just above it
// the C++ runtime cannot allocate the exception that tells of the shortage
// and aborts (134): both before any list is opened.
TEST(HostFaults, NoTemporaryIsLeftAtAnyMemoryLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under such limits";
  TempDir board;
  writeBoard(board);
  board.write("A2/FILES.BBS", "TWO.ZIP " + std::string(256 << 10, 'x') + "\r\n");
  TempDir scratch;
  int ended = 0;
  bool replaced = false;
  for (int kib = 4096; kib < 256 << 10 && !replaced; kib += 128) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    board.write("ALLFILES.LST", kEarlier);
    board.write("NEWFILES.LST", kEarlier);
    const std::string command = "cd '" + board.path() + "' && ulimit -v " + std::to_string(kib) +
                                " && exec '" + TESSARV_BINARY + "' -q </dev/null >/dev/null 2>'" +
                                scratch / "err" + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) || WIFSIGNALED(status)) << status;
    ASSERT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 0) {
      replaced = true;
      EXPECT_TRUE(board.read("ALLFILES.LST").ends_with(kFooterEnd));
      EXPECT_TRUE(board.read("NEWFILES.LST").ends_with(kFooterEnd));
      continue;
    }
    EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
    EXPECT_EQ(board.read("NEWFILES.LST"), kEarlier);
    if (code == 7) {
      ++ended;
      EXPECT_EQ(scratch.read("err"), "tessarv: run ended: out of memory (error 7)" + kKept);
    } else {
      EXPECT_TRUE(code == 127 || code == 134) << code << ": " << scratch.read("err");
    }
  }
  EXPECT_TRUE(replaced);
  EXPECT_GT(ended, 0);
}

// The built program with the host's answers made by strace at the reads of
// one file of the board: a read the host cannot answer ends the run with its
// code, naming the input, its line and the host's reason, with the earlier
// lists kept.
TEST(HostFaults, InputsTheHostCannotAnswerEndTheRun) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace to make the faults";
  struct InjectedCase {
    const char* name;
    const char* file;   // on the board
    const char* calls;  // strace's set of system calls
    const char* error;  // the answer
    int exitStatus;
    std::string errLine;  // the last line on standard error, with {board}
  };
  const std::string kKeptLine = "; the earlier lists were kept";
  const InjectedCase cases[] = {
      {"a read fails", "A1/FILES.BBS", "read", "EIO", 57,
       "tessarv: run ended: device I/O error (error 57) in A1\\FILES.BBS, line 1 "
       "({board}/A1/FILES.BBS: Input/output error)" +
           kKeptLine},
      {"the control file's read fails", "FLSEARCH.CTL", "read", "EIO", 57,
       "tessarv: run ended: device I/O error (error 57) in .\\FLSEARCH.CTL, line 1 "
       "({board}/./FLSEARCH.CTL: Input/output error)" +
           kKeptLine},
      {"a read runs out of memory", "A2/FILES.BBS", "read", "ENOMEM", 7,
       "tessarv: run ended: out of memory (error 7) in A2\\FILES.BBS, line 1 "
       "({board}/A2/FILES.BBS: Cannot allocate memory)" +
           kKeptLine},
  };
  for (const InjectedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    writeBoard(board);
    board.write("ALLFILES.LST", kEarlier);
    board.write("NEWFILES.LST", kEarlier);
    const std::vector<std::string> strace = {
        "/usr/bin/strace",
        "-f",
        "-o",
        "/dev/null",
        "-P",
        board / c.file,
        "-e",
        std::string("trace=") + c.calls,
        "-e",
        std::string("inject=") + c.calls + ":error=" + c.error};
    // The leak checker cannot work under a tracer.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck =
        std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    const ProgramResult result = testing::runProgramIn(board.path(), {noLeakCheck}, {"-q"}, strace);
    if (result.err.find("strace:") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here: " << result.err;
    }
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    std::string expected = c.errLine;
    const std::size_t at = expected.find("{board}");
    if (at != std::string::npos) expected.replace(at, 7, board.path());
    EXPECT_TRUE(result.err.ends_with(expected + "\n")) << result.err;
    if (c.exitStatus != 0) {
      EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
      EXPECT_EQ(board.read("NEWFILES.LST"), kEarlier);
    }
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tessarv
