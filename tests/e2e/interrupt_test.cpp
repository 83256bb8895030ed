// Ctrl-C and SIGTERM while the built program runs: the run stops promptly,
// the lists keep every whole line they were given, the terminal is left sane,
// and the exit status is 128 plus the signal.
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

void writeBigBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "AREA x Big_Area\r\n");
  std::string filesBbs;
  for (int i = 0; i < kEntries; ++i) {
    filesBbs += "ONE.ZIP [1] Entry " + std::to_string(i) + "\r\n";
  }
  board.write("AREA/FILES.BBS", filesBbs);
  board.write("AREA/one.zip", "12345");
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::uintmax_t sizeOf(const TempDir& board, const char* name) {
  std::error_code error;
  const auto size = std::filesystem::file_size(board / name, error);
  return error ? 0 : size;
}

// A list the interrupted run left: whole lines, the entries in FILES.BBS
// order from the first on, no footer. Gives the number of entries.
int checkCutList(const TempDir& board, const char* name) {
  SCOPED_TRACE(name);
  const std::string text = board.read(name);
  EXPECT_TRUE(text.ends_with("\r\n")) << "a torn last line";
  int entries = 0;
  std::size_t at = 0;
  for (int line = 0; at < text.size(); ++line) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string_view shown(text.data() + at, end - at);
    at = end + 2;
    if (line < 9) continue;  // banner and area header block
    const std::string expected = "[1] Entry " + std::to_string(entries);
    EXPECT_TRUE(shown.starts_with("ONE.ZIP ") && shown.ends_with(expected))
        << "line " << line + 1 << ": " << shown;
    if (!shown.ends_with(expected)) break;
    ++entries;
  }
  EXPECT_LT(entries, kEntries) << "the run was not stopped";
  return entries;
}

TEST(Interrupt, SigtermWhileTheListsAreWritten) {
  TempDir board;
  writeBigBoard(board);
  testing::StartedProgram program(board.path());
  ASSERT_TRUE(
      waitUntil([&] { return sizeOf(board, "ALLFILES.LST") > 0; }, std::chrono::seconds(60)));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  const testing::ProgramResult result = program.finish();
  ASSERT_EQ(result.exitStatus, 143) << "the run ended before the signal came: " << result.err;
  EXPECT_EQ(result.err, "tessarv: run interrupted (SIGTERM)\n");
  const int all = checkCutList(board, "ALLFILES.LST");
  const int news = checkCutList(board, "NEWFILES.LST");
  EXPECT_GT(all, 0);
  // Each entry goes to NEWFILES.LST first, so the lists differ by one at most.
  EXPECT_TRUE(news == all || news == all + 1) << all << " and " << news;
  // The final screen is printed all the same.
  EXPECT_NE(result.out.find("Total All Files :"), std::string::npos);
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
  ASSERT_TRUE(
      waitUntil([&] { return sizeOf(board, "ALLFILES.LST") > 0; }, std::chrono::seconds(60)));
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(10));
  EXPECT_EQ(exitStatus(), 130);
  EXPECT_EQ(display("#{cursor_flag}"), "1") << "the cursor is still hidden";
  EXPECT_NE(testing::commandOutput(tmux() + " capture-pane -p -t demo")
                .find("tessarv: run interrupted (SIGINT)"),
            std::string::npos);
  EXPECT_GT(checkCutList(board, "ALLFILES.LST"), 0);
  checkCutList(board, "NEWFILES.LST");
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
  ASSERT_TRUE(
      waitUntil([&] { return sizeOf(board, "ALLFILES.LST") > 0; }, std::chrono::seconds(60)));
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
