// The built program started in unusual ways: standard output or error
// closed, a file-size limit, an output pipe whose reader has gone, a board
// folder where no lock file can be made. None of them changes what the run
// does with the lists, and none lets a file the run opens take the place of
// a standard stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::TempDir;

const std::string kEarlier = "earlier list\r\n";
const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";

void writeBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  // The second area is missing, so there is a warning to write.
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\nGONE x Gone_Area\r\n");
  std::string entries;
  for (int i = 0; i < 200; ++i) entries += "ONE.ZIP [1] Entry " + std::to_string(i) + "\r\n";
  board.write("A1/FILES.BBS", entries);
  board.write("A1/one.zip", "1111");
  board.write("ALLFILES.LST", kEarlier);
  board.write("NEWFILES.LST", kEarlier);
}

struct StartCase {
  const char* name;
  // A shell command line around "$T" (the program) run in the board; it
  // writes the program's exit status to the file "status" in the scratch
  // folder "$S".
  std::string command;
  int exitStatus;
  bool listsNew;  // else both earlier lists are kept
};

TEST(ProcessStart, NoWayOfStartingChangesWhatTheRunDoesWithTheLists) {
  const StartCase cases[] = {
      {"standard output closed", "\"$T\" >&- 2>\"$S/err\"; echo $? >\"$S/status\"", 0, true},
      {"standard error closed", "\"$T\" >\"$S/out\" 2>&-; echo $? >\"$S/status\"", 0, true},
      {"every standard stream closed", "\"$T\" <&- >&- 2>&-; echo $? >\"$S/status\"", 0, true},
      // The reader is gone before the first write: the screen cannot be
      // written, and the run goes on as if it could.
      {"output pipe closed early",
       "(sleep 0.3; \"$T\" 2>\"$S/err\"; echo $? >\"$S/status\") | true; sleep 1", 0, true},
      {"standard error pipe closed early",
       "{ (sleep 0.3; \"$T\" >\"$S/out\"; echo $? >\"$S/status\") 2>&1 | true; }; sleep 1", 0,
       true},
      // A list of more than the limit's 1 KiB: the write fails as a full disk.
      {"file-size limit", "(ulimit -f 1; \"$T\" -q 2>\"$S/err\"; echo $? >\"$S/status\")", 61,
       false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    TempDir scratch;
    writeBoard(board);
    scratch.write("start.sh", "cd '" + board.path() + "' && T='" + TESSARV_BINARY + "' S='" +
                                  scratch.path() + "' && " + c.command + "\n");
    const int status = std::system(("sh '" + scratch / "start.sh" + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_TRUE(scratch.exists("status"));
    EXPECT_EQ(std::stoi(scratch.read("status")), c.exitStatus);
    // Nothing the run opened took a standard stream's place.
    if (board.exists(".tessarv.lock")) {
      EXPECT_EQ(board.read(".tessarv.lock"), "");
    }
    for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
      SCOPED_TRACE(list);
      const std::string text = board.read(list);
      if (c.listsNew) {
        EXPECT_TRUE(text.ends_with(kFooterEnd)) << text.substr(0, 200);
      } else {
        EXPECT_EQ(text, kEarlier);
      }
    }
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
    if (!c.listsNew && scratch.exists("err")) {
      EXPECT_NE(scratch.read("err").find("run ended: disk full (error 61) in ALLFILES.LST"),
                std::string::npos)
          << scratch.read("err");
    }
  }
}

// A board folder the run may not write, so no lock file can be made: the
// folder itself is locked, and a second run there is refused. Played by
// holding the folder's lock here and running the program as nobody.
TEST(ProcessStart, WithoutALockFileTheFolderItselfIsTheRunLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run as nobody";
  TempDir board;
  writeBoard(board);
  ASSERT_EQ(::chmod(board.path().c_str(), 0755), 0);
  const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
  if (testing::runProgramIn(board.path(), {}, {"--version"}, asNobody).exitStatus != 0) {
    GTEST_SKIP() << "the program cannot be run as nobody from " << TESSARV_BINARY;
  }
  const int folder = ::open(board.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
  const testing::ProgramResult held = testing::runProgramIn(board.path(), {}, {"-q"}, asNobody);
  EXPECT_EQ(held.exitStatus, 1);
  EXPECT_EQ(held.err, "tessarv: a run is already writing the lists in this directory\n");
  EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
  ::close(folder);
  EXPECT_FALSE(board.exists(".tessarv.lock"));
}

}  // namespace
}  // namespace tessarv
