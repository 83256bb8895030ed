// The screen on a real terminal: the demo program paints through the real
// painter inside a tmux session of 80 x 25, and the test reads back what tmux
// shows, characters and colours, and whether the cursor is visible.
#include "support/tmux_session.h"

namespace tessarv::screen {
namespace {

using namespace tessarv::testing;

class TerminalSessionTest : public TmuxSession {
 protected:
  void runDemo(const std::string& arguments) {
    runInSession(shellQuoted(TESSARV_SCREEN_DEMO) + " " + arguments);
  }
};

TEST_F(TerminalSessionTest, TitleWindowPanelAndCursorOnTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(runDemo(""));
  const ShownScreen screen = capture();
  ASSERT_GE(screen.size(), 25u);

  EXPECT_EQ(shownText(screen, 2, 2, 50),
            "╒" + repeated("═", 16) + "╡ Tessarvolane ╞" + repeated("═", 16) + "╕");
  expectColours(screen, 2, 2, 51, kBrightWhite, kOnRed);
  EXPECT_EQ(shownText(screen, 3, 21, 11), "Version 1.0");
  expectColours(screen, 3, 21, 31, 92, kOnRed);
  EXPECT_EQ(shownText(screen, 5, 4, 8), "Support:");
  expectColours(screen, 5, 4, 11, 96, kOnRed);
  EXPECT_EQ(shownText(screen, 6, 2, 50), "╘" + repeated("═", 48) + "╛");
  EXPECT_EQ(shownText(screen, 4, 52, 2), "▒▒");
  expectColours(screen, 4, 52, 53, kBlack, kOnBlack);
  EXPECT_EQ(shownText(screen, 7, 4, 50), repeated("▒", 50));
  expectColours(screen, 7, 4, 53, kBlack, kOnBlack);
  expectColours(screen, 2, 1, 1, kBlack, kOnBlue);  // blank rows are not captured

  EXPECT_EQ(shownText(screen, 9, 5, 21), "Processing Directory:");
  expectColours(screen, 9, 5, 25, 92, kOnBlue);
  EXPECT_EQ(shownText(screen, 10, 5, 9), "Demo Area");
  expectColours(screen, 10, 5, 13, 93, kOnBlue);

  EXPECT_EQ(shownText(screen, 22, 1, 22), " Total All Files : 12 ");
  EXPECT_EQ(shownText(screen, 22, 40, 27), "Sub Header Used : <Default>");
  EXPECT_EQ(shownText(screen, 23, 1, 21), " Total New Files : 3 ");
  EXPECT_EQ(shownText(screen, 23, 40, 19), "BBS Files Del   : 1");
  expectColours(screen, 22, 2, 66, kBrightWhite, kOnCyan);
  EXPECT_EQ(shownText(screen, 24, 1, 80), repeated("─", 80));
  expectColours(screen, 24, 1, 80, kBrightWhite, kOnCyan);

  // The run has ended: the cursor is shown again, on the line below row 25.
  EXPECT_EQ(display("#{cursor_flag}"), "1");
  EXPECT_EQ(display("#{cursor_x},#{cursor_y}"), "0,24");
}

TEST_F(TerminalSessionTest, ErrorWindowStaysVisibleUnderTheTitleWindow) {
  ASSERT_NO_FATAL_FAILURE(runDemo("--missing-config"));
  const ShownScreen screen = capture();
  ASSERT_GE(screen.size(), 25u);

  // Yellow on red, steady (no blink), the message white on black.
  EXPECT_EQ(shownText(screen, 8, 15, 2), "║ ");
  expectColours(screen, 8, 15, 64, 93, kOnRed);
  EXPECT_EQ(shownText(screen, 10, 22, 35), "There is no Configuration available");
  expectColours(screen, 10, 22, 56, kBrightWhite, kOnBlack);
  EXPECT_EQ(shownText(screen, 19, 15, 50), "╚" + repeated("═", 48) + "╝");
  // Its caption is under the title window's bottom edge.
  EXPECT_EQ(shownText(screen, 6, 2, 63), "╘" + repeated("═", 48) + "╛▒▒" + repeated("═", 10) + "╗");
  EXPECT_EQ(shownText(screen, 22, 40, 18), "Sub Header Used : ");
  EXPECT_EQ(display("#{cursor_flag}"), "1");
}

}  // namespace
}  // namespace tessarv::screen
