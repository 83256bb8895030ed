// The built program on a real terminal (tmux, 80 x 25): what a sysop sees.
#include "support/temp_board.h"
#include "support/tmux_session.h"

namespace tessarv {
namespace {

using namespace tessarv::testing;

class TerminalRun : public TmuxSession {
 protected:
  TempDir board;
  TempDir scratch;
  // Standard error goes to a file: its lines would scroll the screen away.
  void runProgram(int timeoutSeconds = 20) {
    runInSession("cd " + shellQuoted(board.path()) + " && " + shellQuoted(TESSARV_BINARY) + " 2>" +
                     shellQuoted(scratch / "err"),
                 timeoutSeconds);
  }
  std::string err() const { return scratch.read("err"); }
};

TEST_F(TerminalRun, ScreenOfARunOnABoard) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "UTIL x Utilities\r\nGONE x Gone_Area\r\n");
  board.write("UTIL/FILES.BBS", "ONE.ZIP [1] One\r\nTWO.ZIP [2] Two\r\nLOST.ZIP Lost\r\n");
  board.write("UTIL/one.zip", "1");
  board.write("UTIL/two.zip", "22");
  board.setAge("UTIL/two.zip", 100);
  ASSERT_NO_FATAL_FAILURE(runProgram());
  EXPECT_EQ(exitStatus(), 0);
  const ShownScreen screen = capture();
  ASSERT_GE(screen.size(), 25u);

  EXPECT_EQ(shownText(screen, 2, 2, 50),
            "╒" + repeated("═", 16) + "╡ Tessarvolane ╞" + repeated("═", 16) + "╕");
  expectColours(screen, 2, 2, 51, kBrightWhite, kOnRed);
  EXPECT_EQ(shownText(screen, 3, 21, 11), "Version 1.0");
  EXPECT_EQ(shownText(screen, 9, 5, 21), "Processing Directory:");
  EXPECT_EQ(shownText(screen, 9, 45, 6), "Line #");
  expectColours(screen, 9, 5, 25, kLightGreen, kOnBlue);
  expectColours(screen, 9, 45, 50, kLightGreen, kOnBlue);

  // The area with a second pass: its count in yellow, on blue.
  EXPECT_EQ(shownText(screen, 10, 5, 9), "Utilities");
  expectColours(screen, 10, 5, 13, kYellow, kOnBlue);
  EXPECT_EQ(shownText(screen, 10, 45, 3), " 3 ");
  expectColours(screen, 10, 45, 47, kYellow, kOnBlue);
  // The next area's "not available" line keeps the colours that the counter
  // panel left in the foreground: bright white on blue.
  EXPECT_EQ(shownText(screen, 11, 5, 9), "Gone Area");
  EXPECT_EQ(shownText(screen, 11, 43, 13), "not available");
  expectColours(screen, 11, 5, 13, kBrightWhite, kOnBlue);
  expectColours(screen, 11, 43, 55, kBrightWhite, kOnBlue);

  EXPECT_EQ(shownText(screen, 22, 1, 21), " Total All Files : 2 ");
  EXPECT_EQ(shownText(screen, 23, 1, 21), " Total New Files : 1 ");
  EXPECT_EQ(shownText(screen, 23, 40, 19), "BBS Files Del   : 1");
  expectColours(screen, 22, 1, 66, kBrightWhite, kOnCyan);
  EXPECT_EQ(shownText(screen, 24, 1, 80), repeated("─", 80));

  EXPECT_EQ(display("#{cursor_flag}"), "1");
  EXPECT_EQ(err(),
            "tessarv: warning: UTIL\\FILES.BBS: 1 listed file not found (LOST.ZIP)\n"
            "tessarv: warning: GONE\\FILES.BBS: directory GONE\\ not found (" +
                board.path() + "/GONE); area \"Gone Area\" not available\n");
}

TEST_F(TerminalRun, MissingConfigurationShowsTheErrorWindowForTenSeconds) {
  auto started = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(runProgram(30));
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(exitStatus(), 1);
  EXPECT_GE(seconds, 10.0);
  const ShownScreen screen = capture();
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(shownText(screen, 10, 22, 35), "There is no Configuration available");
  expectColours(screen, 10, 22, 56, kBrightWhite, kOnBlack);
  expectColours(screen, 12, 15, 64, kYellow, kOnRed);
  EXPECT_EQ(shownText(screen, 19, 15, 50), "╚" + repeated("═", 48) + "╝");
  // The title screen came after the wait, over the error window.
  EXPECT_EQ(shownText(screen, 3, 21, 11), "Version 1.0");
  EXPECT_EQ(shownText(screen, 22, 40, 18), "Sub Header Used : ");
  EXPECT_EQ(shownText(screen, 9, 5, 10), repeated(" ", 10));  // no column labels
  EXPECT_EQ(display("#{cursor_flag}"), "1");
  EXPECT_NE(err().find("TESSARV.CFG not found in " + board.path()), std::string::npos) << err();
}

}  // namespace
}  // namespace tessarv
