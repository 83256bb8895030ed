// The built program's lists are replaced whole or not at all: a reader never
// meets half a list, a second run in the same directory changes nothing, a
// symbolic link stays a link, the earlier list's permission bits (and owner)
// stay, and a directory the run may not write is written in place with a
// warning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::ProgramResult;
using testing::TempDir;

const std::string kBannerStart = "\xd5" + std::string(77, '\xcd') + "\xb8\r\n";
const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";
const std::string kInPlace =
    " is written in place, not replaced whole: its directory cannot take a new file\n";

bool wholeList(const std::string& text) {
  return text.starts_with(kBannerStart) && text.ends_with(kFooterEnd);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A caller downloading ALLFILES.LST at any moment of a run gets the whole
// earlier list or the whole new one.
TEST(WholeLists, AReaderDuringARunReadsOneWholeListOrTheOther) {
  TempDir board;
  testing::writeBigBoard(board, 100000);
  ASSERT_EQ(testing::runProgramIn(board.path()).exitStatus, 0);
  const std::string earlier = board.read("ALLFILES.LST");
  ASSERT_TRUE(wholeList(earlier));

  std::atomic<bool> running = true;
  int reads = 0, torn = 0, sawNew = 0;
  std::string newList;
  std::thread reader([&] {
    do {
      const std::string text = readWhole(board / "ALLFILES.LST");
      ++reads;
      if (!wholeList(text)) ++torn;
      if (text != earlier) {
        ++sawNew;
        newList = text;
      }
    } while (running);
  });
  const ProgramResult result = testing::runProgramIn(board.path());
  running = false;
  reader.join();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 10);
  const std::string final = board.read("ALLFILES.LST");
  EXPECT_TRUE(wholeList(final));
  if (sawNew > 0) {
    EXPECT_EQ(newList, final);
  }
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
}

// Two runs started together: one writes the lists, the other says so and
// ends with 1, printing no screen and changing nothing.
TEST(WholeLists, ASecondRunInTheSameDirectoryChangesNothing) {
  TempDir board;
  testing::writeBigBoard(board, 100000);
  testing::StartedProgram first(board.path());
  testing::StartedProgram second(board.path());
  const ProgramResult a = first.finish();
  const ProgramResult b = second.finish();
  const ProgramResult& refused = a.exitStatus == 1 ? a : b;
  const ProgramResult& writer = a.exitStatus == 1 ? b : a;
  EXPECT_EQ(writer.exitStatus, 0) << writer.err;
  EXPECT_EQ(writer.err, "");
  ASSERT_EQ(refused.exitStatus, 1) << "both ran: " << a.err << b.err;
  EXPECT_EQ(refused.err, "tessarv: a run is already writing the lists in this directory\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(wholeList(board.read("ALLFILES.LST")));
  EXPECT_TRUE(wholeList(board.read("NEWFILES.LST")));
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
}

void writeSmallBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\n");
  board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
  board.write("A1/one.zip", "1111");
  board.setAge("A1/one.zip", 1);
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A list published through a symbolic link stays a link to the new list; a
// dangling link's target is made. The new lists keep the earlier list's
// permission bits, as root its owner and group too; a new list takes 0666
// less the umask.
TEST(WholeLists, LinksStayLinksAndTheEarlierListsBitsStay) {
  TempDir board;
  writeSmallBoard(board);
  board.write("public/allfiles.txt", "earlier\r\n");
  ASSERT_EQ(::chmod((board / "public/allfiles.txt").c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((board / "public/allfiles.txt").c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(::symlink("public/allfiles.txt", (board / "ALLFILES.LST").c_str()), 0);
  ASSERT_EQ(::symlink("public/newfiles.txt", (board / "NEWFILES.LST").c_str()), 0);

  const ProgramResult result = testing::runProgramIn(board.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const char* name : {"ALLFILES.LST", "NEWFILES.LST"}) {
    SCOPED_TRACE(name);
    struct stat status {};
    ASSERT_EQ(::lstat((board / name).c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    const std::string text = board.read(name);
    EXPECT_TRUE(wholeList(text));
    EXPECT_NE(text.find("ONE.ZIP"), std::string::npos);
  }
  EXPECT_EQ(modeOf(board / "public/allfiles.txt"), 0640u);
  if (root) {
    struct stat status {};
    ASSERT_EQ(::stat((board / "public/allfiles.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(modeOf(board / "public/newfiles.txt"), 0666u & ~mask);
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
  EXPECT_EQ(testing::leftoverFiles(board / "public"), std::vector<std::string>{});
}

// A board folder the run may not write, with lists it may (group-writable
// lists in a folder the board owns): the lists are written in place, as a
// plain rewrite does, with a warning each; the run lock cannot be made and
// the run goes on without it. Played by running the program as nobody.
TEST(WholeLists, AFolderTheRunMayNotWriteIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run as nobody";
  TempDir board;
  writeSmallBoard(board);
  board.write("ALLFILES.LST", "earlier\r\n");
  board.write("NEWFILES.LST", "earlier\r\n");
  for (const char* name : {"ALLFILES.LST", "NEWFILES.LST"}) {
    ASSERT_EQ(::chmod((board / name).c_str(), 0666), 0);
  }
  ASSERT_EQ(::chmod(board.path().c_str(), 0755), 0);
  const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
  if (testing::runProgramIn(board.path(), {}, {"--version"}, asNobody).exitStatus != 0) {
    GTEST_SKIP() << "the program cannot be run as nobody from " << TESSARV_BINARY;
  }
  const ProgramResult result = testing::runProgramIn(board.path(), {}, {}, asNobody);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "tessarv: warning: ALLFILES.LST" + kInPlace +
                            "tessarv: warning: NEWFILES.LST" + kInPlace);
  for (const char* name : {"ALLFILES.LST", "NEWFILES.LST"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(wholeList(board.read(name)));
    EXPECT_EQ(modeOf(board / name), 0666u);
  }
  EXPECT_FALSE(board.exists(".tessarv.lock"));
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessarv
