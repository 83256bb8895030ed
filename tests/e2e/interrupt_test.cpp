// Stop signals while the built program runs: Ctrl-C, SIGTERM and SIGHUP stop
// the run promptly, the earlier lists stay byte for byte and the temporary
// files go, the terminal is left sane, and the exit status is 128 plus the
// signal. SIGKILL leaves the temporary files, which the next run removes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "support/temp_board.h"
#include "support/tmux_session.h"

namespace tessarv {
namespace {

using testing::TempDir;
using Clock = std::chrono::steady_clock;

// Enough entries that the run is still writing the lists well after the
// first of them reaches the disk.
constexpr int kEntries = 100000;
const std::string kEarlierAll = "THE EARLIER ALLFILES.LST\r\n";
const std::string kEarlierNew = "THE EARLIER NEWFILES.LST\r\n";
const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";

void writeBigBoard(const TempDir& board) {
  testing::writeBigBoard(board, kEntries);
  board.write("ALLFILES.LST", kEarlierAll);
  board.write("NEWFILES.LST", kEarlierNew);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// True once the run has written out part of the new ALLFILES.LST.
bool writingAllFiles(const TempDir& board) {
  for (const std::string& name : testing::leftoverFiles(board.path())) {
    std::error_code error;
    if (name.starts_with(".ALLFILES.LST.") && std::filesystem::file_size(board / name, error) > 0 &&
        !error) {
      return true;
    }
  }
  return false;
}

void expectEarlierListsKept(const TempDir& board) {
  EXPECT_EQ(board.read("ALLFILES.LST"), kEarlierAll);
  EXPECT_EQ(board.read("NEWFILES.LST"), kEarlierNew);
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
}

TEST(Interrupt, SigtermAndSighupWhileTheListsAreWritten) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    writeBigBoard(board);
    testing::StartedProgram program(board.path());
    ASSERT_TRUE(waitUntil([&] { return writingAllFiles(board); }, std::chrono::seconds(60)));
    ASSERT_EQ(kill(program.pid(), c.signal), 0);
    const testing::ProgramResult result = program.finish();
    ASSERT_EQ(result.exitStatus, 128 + c.signal)
        << "the run ended before the signal came: " << result.err;
    EXPECT_EQ(result.err, std::string("tessarv: run interrupted (") + c.name +
                              "); the earlier lists were kept\n");
    expectEarlierListsKept(board);
    // The final screen is printed all the same.
    EXPECT_NE(result.out.find("Total All Files :"), std::string::npos);
  }
}

TEST(Interrupt, ARunKilledOutrightLeavesItsTemporaryFilesToTheNextRun) {
  TempDir board;
  writeBigBoard(board);
  {
    testing::StartedProgram program(board.path());
    ASSERT_TRUE(waitUntil([&] { return writingAllFiles(board); }, std::chrono::seconds(60)));
    ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
    EXPECT_EQ(program.finish().exitStatus, 128 + SIGKILL);
  }
  EXPECT_EQ(board.read("ALLFILES.LST"), kEarlierAll);
  EXPECT_EQ(board.read("NEWFILES.LST"), kEarlierNew);
  EXPECT_FALSE(testing::leftoverFiles(board.path()).empty());
  const testing::ProgramResult next = testing::runProgramIn(board.path());
  ASSERT_EQ(next.exitStatus, 0) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
  EXPECT_TRUE(board.read("ALLFILES.LST").ends_with(kFooterEnd));
  EXPECT_TRUE(board.read("NEWFILES.LST").ends_with(kFooterEnd));
}

class InterruptOnTerminal : public testing::TmuxSession {
 protected:
  void start() {
    startInSession("cd " + testing::shellQuoted(board.path()) + " && " +
                   testing::shellQuoted(TESSARV_BINARY));
  }

  TempDir board;
};

TEST_F(InterruptOnTerminal, CtrlCDuringTheScan) {
  writeBigBoard(board);
  start();
  ASSERT_TRUE(waitUntil([&] { return writingAllFiles(board); }, std::chrono::seconds(60)));
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(10));
  EXPECT_EQ(exitStatus(), 130);
  EXPECT_EQ(display("#{cursor_flag}"), "1") << "the cursor is still hidden";
  EXPECT_NE(testing::commandOutput(tmux() + " capture-pane -p -t demo")
                .find("tessarv: run interrupted (SIGINT); the earlier lists were kept"),
            std::string::npos);
  expectEarlierListsKept(board);
}

// The program's state letter in /proc: R running, S sleeping, ...
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

// A second Ctrl-C ends a run that is stuck outside its safe points: here in a
// write to a terminal whose output was stopped (Ctrl-S), after the first
// request (sent as a signal, so that the output stays stopped) could not be
// acted on. The terminal is given back all the same.
TEST_F(InterruptOnTerminal, SecondCtrlCLeavesTheTerminalSane) {
  writeBigBoard(board);
  std::string control;
  for (int i = 0; i < 100; ++i) control += "AREA x Big_Area\r\n";  // longer than any wait here
  board.write("FLSEARCH.CTL", control);
  startInSession(
      "cd " + testing::shellQuoted(board.path()) + " && sh -c " +
      testing::shellQuoted("echo $$ > pid; exec " + testing::shellQuoted(TESSARV_BINARY)) +
      "; status=$?; stty -a > modes.txt; exit $status");
  ASSERT_TRUE(waitUntil([&] { return writingAllFiles(board); }, std::chrono::seconds(60)));
  const pid_t pid = std::stoi(board.read("pid"));
  sendKeys("C-s");
  int sleeping = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        sleeping = processState(pid) == 'S' ? sleeping + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return sleeping >= 5;
      },
      std::chrono::seconds(10)))
      << "the program did not block on the stopped output";
  ASSERT_EQ(kill(pid, SIGINT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(processState(pid), 'S') << "the first request ended the run";
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(10));
  EXPECT_EQ(exitStatus(), 130);
  const std::string shown = testing::commandOutput(tmux() + " capture-pane -p -t demo");
  EXPECT_EQ(shown.find("run interrupted"), std::string::npos) << "not the ordinary stop";
  EXPECT_EQ(display("#{cursor_flag}"), "1");
  const std::string modes = board.read("modes.txt");
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
}

TEST_F(InterruptOnTerminal, CtrlCEndsTheMissingConfigurationWait) {
  start();
  ASSERT_TRUE(waitUntil(
      [&] {
        return testing::shownText(capture(), 10, 22, 35) == "There is no Configuration available";
      },
      std::chrono::seconds(10)));
  // Well before the ten seconds of the report are over.
  const auto sent = Clock::now();
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(5));
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(5));
  EXPECT_EQ(exitStatus(), 130);
  EXPECT_EQ(display("#{cursor_flag}"), "1");
}

}  // namespace
}  // namespace tessarv
