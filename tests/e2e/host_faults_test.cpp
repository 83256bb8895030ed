// The built program against real faults of the host: files held by another
// program, read-only lists, directories where files belong, a disk that fills
// up while the lists are written, and memory that runs out.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>

#include "support/foreign_lock.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::ForeignLock;
using testing::LockKind;
using testing::ProgramResult;
using testing::TempDir;

const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";
std::string accessError(const std::string& file) {
  return "tessarv: run ended: path/file access error (error 75) in " + file + "\n";
}

void writeBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\nA2 x Second_Area\r\n");
  board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
  board.write("A1/one.zip", "1111");
  board.write("A2/FILES.BBS", "TWO.ZIP [2] The second file\r\n");
  board.write("A2/two.zip", "22");
}

// A list the run left behind after a failure: whole CR LF lines and no
// footer. Gives its text.
std::string cutList(const TempDir& board, const std::string& name) {
  const std::string text = board.read(name);
  EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << name << " ends in a torn line";
  EXPECT_EQ(text.find(kFooterEnd), std::string::npos) << name << " has its footer";
  return text;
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
         b.write("ALLFILES.LST", "earlier list\r\n");
         chmod((b / "ALLFILES.LST").c_str(), 0444);
         return nullptr;
       },
       75, accessError("ALLFILES.LST"), "Processing Directory:",
       [](const TempDir& b) {
         EXPECT_EQ(b.read("ALLFILES.LST"), "earlier list\r\n");
         EXPECT_FALSE(b.exists("NEWFILES.LST"));
       }},
      {"ALLFILES.LST a directory",
       [](const TempDir& b) {
         b.makeDirectory("ALLFILES.LST");
         return nullptr;
       },
       75, accessError("ALLFILES.LST"),
       "Processing Directory:", [](const TempDir& b) { EXPECT_FALSE(b.exists("NEWFILES.LST")); }},
      {"NEWFILES.LST read-only",
       [](const TempDir& b) {
         b.write("NEWFILES.LST", "earlier list\r\n");
         chmod((b / "NEWFILES.LST").c_str(), 0444);
         return nullptr;
       },
       75, accessError("NEWFILES.LST"), "Processing Directory:",
       [](const TempDir& b) {
         // ALLFILES.LST keeps its banner, written before the failure.
         const std::string all = cutList(b, "ALLFILES.LST");
         EXPECT_EQ(all.size(), 3 * 81u);
         EXPECT_EQ(all.find("This list prepared on"), 83u);
         EXPECT_EQ(b.read("NEWFILES.LST"), "earlier list\r\n");
       }},
      {"FILES.BBS a directory",
       [](const TempDir& b) {
         std::filesystem::remove(b / "A2/FILES.BBS");
         b.makeDirectory("A2/FILES.BBS");
         return nullptr;
       },
       75, accessError("A2\\FILES.BBS"), "First Area",
       [](const TempDir& b) {
         const std::string all = cutList(b, "ALLFILES.LST");
         EXPECT_NE(all.find("ONE.ZIP"), std::string::npos);
         EXPECT_EQ(all.find("Second Area"), std::string::npos);
         cutList(b, "NEWFILES.LST");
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
    EXPECT_EQ(result.err, c.err);
    EXPECT_NE(result.out.find(c.screenText), std::string::npos) << result.out;
    c.lists(board);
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

// The list with the time of day of its banner blanked, so that two runs
// compare.
std::string withoutTime(std::string list) {
  static const std::regex banner("prepared on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(list, banner, "prepared on <time>");
}

TEST(HostFaults, DiskFillingUpKeepsEveryWholeLineBefore) {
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

  const ProgramResult full = testing::runProgramIn(disk.dir().path());
  const ProgramResult fine = testing::runProgramIn(roomy.path());
  ASSERT_EQ(fine.exitStatus, 0) << fine.err;
  EXPECT_EQ(full.exitStatus, 61);
  EXPECT_TRUE(full.err == "tessarv: run ended: disk full (error 61) in ALLFILES.LST\n" ||
              full.err == "tessarv: run ended: disk full (error 61) in NEWFILES.LST\n")
      << full.err;
  for (const char* name : {"ALLFILES.LST", "NEWFILES.LST"}) {
    SCOPED_TRACE(name);
    const std::string cut = withoutTime(cutList(disk.dir(), name));
    const std::string whole = withoutTime(roomy.read(name));
    ASSERT_GT(whole.size(), 64u * 1024) << "the list would fit the small disk";
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << "not a prefix of the list on a roomy disk";
  }
  // Each entry goes to NEWFILES.LST and then to ALLFILES.LST: a line taken
  // by one list is never lost because the other filled the disk, so the two
  // stop at the same entry, NEWFILES.LST perhaps one ahead.
  auto entries = [&](const char* name) {
    const std::string text = disk.dir().read(name);
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\nONE.ZIP "); at != std::string::npos;
         at = text.find("\r\nONE.ZIP ", at + 1)) {
      ++count;
    }
    return count;
  };
  const std::size_t inAll = entries("ALLFILES.LST");
  const std::size_t inNew = entries("NEWFILES.LST");
  EXPECT_GT(inAll, 100u);
  EXPECT_TRUE(inNew == inAll || inNew == inAll + 1) << inNew << " against " << inAll;
  // The disk took most of the list written out first before it was full.
  EXPECT_GT(disk.dir().read("ALLFILES.LST").size() + disk.dir().read("NEWFILES.LST").size(),
            48u * 1024);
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
// standard error, code 7 as the exit status, the lists closed with the whole
// lines written before.
TEST(HostFaults, MemoryRunningOutEndsTheRunWithCode7) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer aborts where memory runs out";
  TempDir board;
  writeBoard(board);
  // A line of 16 MiB in the second area, in an address space of 32 MiB.
  board.write("A2/FILES.BBS", "TWO.ZIP " + std::string(16 << 20, 'x') + "\r\n");
  TempDir scratch;
  const std::string command = "cd '" + board.path() + "' && ulimit -v 32768 && exec '" +
                              TESSARV_BINARY + "' </dev/null >'" + scratch / "out" + "' 2>'" +
                              scratch / "err" + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(scratch.read("err"), "tessarv: run ended: out of memory (error 7)\n");
  const std::string all = cutList(board, "ALLFILES.LST");
  EXPECT_NE(all.find("ONE.ZIP"), std::string::npos);
  EXPECT_EQ(all.find("Second Area"), std::string::npos);
  cutList(board, "NEWFILES.LST");
}

}  // namespace
}  // namespace tessarv
