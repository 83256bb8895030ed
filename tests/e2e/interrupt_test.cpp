// Ctrl-C and SIGTERM while the built program runs: the run stops promptly,
// the lists keep every whole line they were given, the terminal is left sane,
// and the exit status is 128 plus the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
