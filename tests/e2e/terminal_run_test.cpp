// The built program on a real terminal (tmux): what a sysop sees on the
// terminals people have, and how it behaves with their shells.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_board.h"
#include "support/tmux_session.h"

namespace tessarv {
namespace {

using namespace tessarv::testing;
using Clock = std::chrono::steady_clock;

void writeSmallBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "UTIL x Utilities\r\nGONE x Gone_Area\r\n");
  board.write("UTIL/FILES.BBS", "ONE.ZIP [1] One\r\nTWO.ZIP [2] Two\r\nLOST.ZIP Lost\r\n");
  board.write("UTIL/one.zip", "1");
  board.write("UTIL/two.zip", "22");
  board.setAge("UTIL/two.zip", 100);
}

// One area of 2,000 entries named a thousand times over: a run that lasts
// far longer than any test waits, ended by Ctrl-C.
void writeLongBoard(const TempDir& board) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  std::string control;
  for (int i = 0; i < 1000; ++i) control += "AREA x Big_Area\r\n";
  board.write("FLSEARCH.CTL", control);
  std::string filesBbs;
  for (int i = 0; i < 2000; ++i) filesBbs += "ONE.ZIP [1] Entry " + std::to_string(i) + "\r\n";
  board.write("AREA/FILES.BBS", filesBbs);
  board.write("AREA/one.zip", "12345");
}

std::string rowText(const ShownScreen& screen, int row) {
  return shownText(screen, row, 1, static_cast<int>(screen[row - 1].size()));
}

bool rowBlank(const ShownScreen& screen, int row) {
  for (const ShownCell& cell : screen[row - 1]) {
    if (cell.glyph != " ") return false;
  }
  return true;
}

std::string screenText(const ShownScreen& screen) {
  std::string text;
  for (std::size_t row = 1; row <= screen.size(); ++row) {
    text += rowText(screen, static_cast<int>(row)) + "\n";
  }
  return text;
}

bool contains(const ShownScreen& screen, const std::string& text) {
  return screenText(screen).find(text) != std::string::npos;
}

const std::string kTitleTop =
    "╒" + repeated("═", 16) + "╡ Tessarvolane ╞" + repeated("═", 16) + "╕";

// The whole 80x25 picture of the long run, with nothing left over from
// anything shown before: what each row may hold, and its colours.
bool cleanPictureOfTheLongRun(const ShownScreen& screen) {
  if (screen.size() < 25 || !rowBlank(screen, 1) || !rowBlank(screen, 8)) return false;
  if (shownText(screen, 2, 1, 80) != " " + kTitleTop + repeated(" ", 29)) return false;
  if (shownText(screen, 3, 21, 11) != "Version 1.0" || screen[1][1].background != kOnRed) {
    return false;
  }
  if (shownText(screen, 7, 1, 80) != "   " + repeated("▒", 50) + repeated(" ", 27)) return false;
  if (shownText(screen, 9, 1, 50) != "    Processing Directory:                   Line #") {
    return false;
  }
  // Blank rows come without their colours.
  for (int row = 10; row <= 19; ++row) {
    if (rowBlank(screen, row)) continue;
    if (!rowText(screen, row).starts_with("    Big Area ")) return false;
    if (screen[row - 1][4].background != kOnBlue) return false;
  }
  return rowBlank(screen, 20) && shownText(screen, 22, 1, 18) == " Total All Files :" &&
         shownText(screen, 23, 1, 18) == " Total New Files :" &&
         shownText(screen, 24, 1, 80) == repeated("─", 80) && rowBlank(screen, 25) &&
         screen[21][0].background == kOnCyan;
}

class TerminalRun : public TmuxSession {
 protected:
  TempDir board;
  TempDir scratch;

  // Standard error goes to a file: its lines would scroll the screen away.
  std::string programCommand(const std::string& environment = "") const {
    return "cd " + shellQuoted(board.path()) + " && " + environment + shellQuoted(TESSARV_BINARY) +
           " 2>" + shellQuoted(scratch / "err");
  }
  void runProgram(int timeoutSeconds = 20) { runInSession(programCommand(), timeoutSeconds); }
  std::string err() const { return scratch.read("err"); }
  // Polls until `condition` holds, or fails the test after `seconds` with
  // what the terminal showed last.
  void waitForScreen(const std::function<bool(const ShownScreen&)>& condition,
                     const std::string& what, int first = 0, int last = 24, int seconds = 20) {
    ShownScreen screen;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      screen = captureLines(first, last);
      if (condition(screen)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "the terminal never showed " << what << "; it showed:\n" << screenText(screen);
  }
  // The text of a file the shell in the pane writes, once it is there.
  std::string waitForFile(const std::string& name) const {
    const std::string path = board / name;
    for (int i = 0; i < 1000 && !board.exists(name + ".done"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Has the shell in the pane write the output of `command` into `name`.
  std::string shellOutput(const std::string& command, const std::string& name) {
    typeLine(command + " > " + shellQuoted(board / name) + " 2>&1; : > " +
             shellQuoted(board / (name + ".done")));
    return waitForFile(name);
  }
  void waitForPicture() { waitForScreen(cleanPictureOfTheLongRun, "the picture of the run"); }
  void waitForPrompt() {
    waitForScreen(
        [](const ShownScreen& screen) {
          for (std::size_t row = screen.size(); row > 0; --row) {
            const std::string text = rowText(screen, static_cast<int>(row));
            if (text.find_first_not_of(' ') == std::string::npos) continue;
            return text.starts_with("$ ") && text.find_first_not_of(' ', 2) == std::string::npos;
          }
          return false;
        },
        "a prompt");
  }
  // The program started from the pane's shell, its process id kept.
  void startFromTheShell() {
    typeLine("cd " + shellQuoted(board.path()) + " && sh -c " +
             shellQuoted("echo $$ > pid; exec " + shellQuoted(TESSARV_BINARY)));
  }
  // Ends the run with SIGTERM, which, unlike Ctrl-C typed on the terminal,
  // leaves the typed keys where they are; waits for the shell's prompt.
  void terminateTheRun() {
    ASSERT_EQ(kill(std::stoi(board.read("pid")), SIGTERM), 0);
    waitForScreen(
        [](const ShownScreen& screen) {
          return contains(screen, "tessarv: run interrupted (SIGTERM)");
        },
        "the end of the run");
    waitForPrompt();
  }
  void typeIntoTheRunAndLookForIt() {
    sendKeys("-l QQQQ");
    sendKeys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(contains(captureLines(0, 24), "QQQQ")) << "typed keys were echoed";
  }
};

// The terminal's modes as `stty -a` lists them: echo and canonical input on.
void expectSaneModes(const std::string& modes) {
  std::istringstream words(modes);
  bool echo = false;
  bool canonical = false;
  for (std::string word; words >> word;) {
    if (word.back() == ';') word.pop_back();
    echo = echo || word == "echo";
    canonical = canonical || word == "icanon";
    EXPECT_NE(word, "-echo");
    EXPECT_NE(word, "-icanon");
  }
  EXPECT_TRUE(echo && canonical) << modes;
}

TEST_F(TerminalRun, ScreenOfARunOnABoard) {
  writeSmallBoard(board);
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

// The same board at 80x25 (the reference: its last line end scrolled row 1
// into the history), at 80x24 and at 132x43.
TEST_F(TerminalRun, EachTerminalSizeShowsItsPartOfTheScreen) {
  writeSmallBoard(board);
  ASSERT_NO_FATAL_FAILURE(runProgram());
  const ShownScreen reference = capture();
  ASSERT_GE(reference.size(), 25u);
  EXPECT_EQ(shownText(reference, 2, 2, 50), kTitleTop);

  // 24 rows: model rows 2 to 25 on terminal rows 1 to 24, colours included;
  // the rule line is there and nothing was lost but the blank row 1.
  endSession();
  setWindowSize(80, 24);
  ASSERT_NO_FATAL_FAILURE(runProgram());
  const ShownScreen shifted = captureLines(-1, 22);
  ASSERT_GE(shifted.size(), 24u);
  for (int row = 2; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ShownCell& want = reference[row - 1][column - 1];
      const ShownCell& got = shifted[row - 2][column - 1];
      EXPECT_TRUE(want.glyph == got.glyph && want.foreground == got.foreground &&
                  want.background == got.background)
          << "model row " << row << " column " << column << ": " << got.glyph;
    }
  }
  EXPECT_EQ(shownText(shifted, 23, 1, 80), repeated("─", 80));

  // 132x43: the screen in the top-left corner, the rest untouched.
  endSession();
  setWindowSize(132, 43);
  ASSERT_NO_FATAL_FAILURE(runProgram());
  const ShownScreen large = captureLines(0, 42);
  ASSERT_GE(large.size(), 43u);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(shownText(large, row, 1, 80), shownText(reference, row, 1, 80)) << "row " << row;
    EXPECT_EQ(shownText(large, row, 81, 52), repeated(" ", 52)) << "row " << row;
    expectColours(large, row, 81, 132, 39, 49);
  }
  expectColours(large, 22, 1, 66, kBrightWhite, kOnCyan);
  for (int row = 26; row <= 43; ++row) EXPECT_TRUE(rowBlank(large, row)) << "row " << row;
  EXPECT_EQ(display("#{cursor_x},#{cursor_y}"), "0,25");
}

TEST_F(TerminalRun, LocaleWithoutUtf8GetsAsciiFrames) {
  writeSmallBoard(board);
  ASSERT_NO_FATAL_FAILURE(runInSession(programCommand("env -u LC_ALL LANG=C ")));
  const ShownScreen screen = capture();
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(shownText(screen, 2, 2, 50),
            "+" + repeated("=", 16) + "+ Tessarvolane +" + repeated("=", 16) + "+");
  expectColours(screen, 2, 2, 51, kBrightWhite, kOnRed);
  EXPECT_EQ(shownText(screen, 3, 2, 52), "|                  Version 1.0                   |##");
  EXPECT_EQ(shownText(screen, 7, 4, 50), repeated("#", 50));
  EXPECT_EQ(shownText(screen, 24, 1, 80), repeated("-", 80));
}

// Below 80x24 one status line stands in for the screen; at the end it is
// cleared and the final screen printed as text, which the terminal wraps.
TEST_F(TerminalRun, SmallWindowShowsAStatusLineThenTheFinalScreen) {
  writeLongBoard(board);
  setWindowSize(60, 20);
  startInSession(programCommand());
  ASSERT_NO_FATAL_FAILURE(waitForScreen(
      [](const ShownScreen& screen) {
        const std::string line = rowText(screen, 1);
        if (!line.starts_with("Area ") || line.find(": Big Area | line ") == std::string::npos) {
          return false;
        }
        for (int row = 2; row <= 20; ++row) {
          if (!rowBlank(screen, row)) return false;
        }
        return line.find(" | ALLFILES ") != std::string::npos;
      },
      "the status line", 0, 19));
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(10));
  EXPECT_EQ(exitStatus(), 130);
  const std::string shown = commandOutput(tmux() + " capture-pane -p -J -t demo -S -50 -E 19");
  EXPECT_EQ(shown.find("| line "), std::string::npos) << shown;
  std::vector<std::string> lines;
  std::istringstream in(shown);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto at = std::find(lines.begin(), lines.end(), " " + kTitleTop);
  ASSERT_NE(at, lines.end()) << shown;
  ASSERT_GE(lines.end() - at, 24);
  EXPECT_EQ(at[7], "    Processing Directory:                   Line #");
  EXPECT_TRUE(at[8].starts_with("    Big Area ")) << at[8];
  EXPECT_EQ(at[22], repeated("─", 80));
  EXPECT_EQ(err(), "tessarv: run interrupted (SIGINT); the earlier lists were kept\n");
  EXPECT_EQ(display("#{cursor_flag}"), "1");
}

TEST_F(TerminalRun, ResizeDuringARunRepaintsInTheLayoutOfTheNewSize) {
  writeLongBoard(board);
  startInSession(programCommand());
  ASSERT_NO_FATAL_FAILURE(waitForPicture());
  resizeWindow(70, 20);
  ASSERT_NO_FATAL_FAILURE(waitForScreen(
      [](const ShownScreen& screen) {
        if (!rowText(screen, 1).starts_with("Area ")) return false;
        for (int row = 2; row <= 20; ++row) {
          if (!rowBlank(screen, row)) return false;
        }
        return true;
      },
      "the status line alone", 0, 19));
  resizeWindow(80, 25);
  ASSERT_NO_FATAL_FAILURE(waitForPicture());
  sendKeys("C-c");
  ASSERT_NO_FATAL_FAILURE(finishInSession(10));
  EXPECT_EQ(exitStatus(), 130);
}

TEST_F(TerminalRun, KeysTypedDuringARunAreNeitherShownNorGivenToTheShell) {
  writeLongBoard(board);
  startShell();
  ASSERT_NO_FATAL_FAILURE(waitForPrompt());
  startFromTheShell();
  ASSERT_NO_FATAL_FAILURE(waitForPicture());
  typeIntoTheRunAndLookForIt();
  ASSERT_NO_FATAL_FAILURE(terminateTheRun());
  // What the shell ran next: the typed line would have come first, and
  // failed.
  EXPECT_EQ(shellOutput("echo status=$?", "status.txt"), "status=143\n");
  EXPECT_FALSE(contains(captureLines(0, 24), "QQQQ"));
  expectSaneModes(shellOutput("stty -a", "modes.txt"));
}

TEST_F(TerminalRun, CtrlZAndFgInAnInteractiveShell) {
  writeLongBoard(board);
  startShell();
  ASSERT_NO_FATAL_FAILURE(waitForPrompt());
  startFromTheShell();
  ASSERT_NO_FATAL_FAILURE(waitForPicture());
  sendKeys("C-z");
  ASSERT_NO_FATAL_FAILURE(waitForScreen(
      [](const ShownScreen& screen) { return contains(screen, "Stopped"); }, "the job stopped"));
  ASSERT_NO_FATAL_FAILURE(waitForPrompt());
  // The shell has its terminal back as it was: the cursor shown, its own
  // colours, echo and lines on.
  EXPECT_EQ(display("#{cursor_flag}"), "1");
  const ShownScreen stopped = captureLines(0, 24);
  const auto prompt = std::find_if(stopped.rbegin(), stopped.rend(),
                                   [](const auto& row) { return row[0].glyph == "$"; });
  ASSERT_NE(prompt, stopped.rend());
  EXPECT_EQ((*prompt)[0].foreground, 39);
  EXPECT_EQ((*prompt)[0].background, 49);
  expectSaneModes(shellOutput("stty -a", "stopped.txt"));
  typeLine("fg");
  ASSERT_NO_FATAL_FAILURE(waitForPicture());
  typeIntoTheRunAndLookForIt();
  ASSERT_NO_FATAL_FAILURE(terminateTheRun());
  EXPECT_EQ(shellOutput("echo status=$?", "status.txt"), "status=143\n");
  expectSaneModes(shellOutput("stty -a", "modes.txt"));
  EXPECT_EQ(display("#{cursor_flag}"), "1");
}

// In the background the run leaves the terminal's modes to the shell; were
// it to change them, SIGTTOU would stop it and the wait would never end.
TEST_F(TerminalRun, RunStartedInTheBackgroundNeverStops) {
  writeSmallBoard(board);
  startShell();
  ASSERT_NO_FATAL_FAILURE(waitForPrompt());
  typeLine(programCommand() + " & wait $!; echo status=$? > " + shellQuoted(board / "status.txt") +
           "; : > " + shellQuoted(board / "status.txt.done"));
  EXPECT_EQ(waitForFile("status.txt"), "status=0\n");
  EXPECT_FALSE(contains(captureLines(0, 24), "Stopped"));
  expectSaneModes(shellOutput("stty -a", "modes.txt"));
}

}  // namespace
}  // namespace tessarv
