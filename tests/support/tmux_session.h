// A real terminal for tests: a tmux session (80 x 25 unless told) that runs a
// command, and what tmux then shows, characters and colours, read back cell
// by cell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarv::testing {

std::string shellQuoted(const std::string& text);
// Runs a shell command and gives its standard output.
std::string commandOutput(const std::string& command);

// ANSI colour codes as tmux reports the DOS colours.
inline constexpr int kBlack = 30;
inline constexpr int kLightGreen = 92;
inline constexpr int kYellow = 93;
inline constexpr int kBrightWhite = 97;
inline constexpr int kOnBlack = 40;
inline constexpr int kOnRed = 41;
inline constexpr int kOnBlue = 44;
inline constexpr int kOnCyan = 46;

// One cell as tmux shows it: the glyph in UTF-8 and the ANSI colour codes.
struct ShownCell {
  std::string glyph = " ";
  int foreground = 39;
  int background = 49;
};
using ShownScreen = std::vector<std::vector<ShownCell>>;

// Reads `capture-pane -p -e` output of a window `columns` wide: SGR escapes
// and UTF-8 glyphs. Cells past the end of a line (trailing blanks are not
// captured) stay default.
ShownScreen parseCapture(const std::string& capture, int columns = 80);
std::string shownText(const ShownScreen& screen, int row, int column, int length);
void expectColours(const ShownScreen& screen, int row, int fromColumn, int toColumn, int foreground,
                   int background);
std::string repeated(const std::string& glyph, int count);

class TmuxSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string tmux() const;
  // The size of the sessions started from now on.
  void setWindowSize(int columns, int rows);
  // Resizes the running session's window, as a user drags it.
  void resizeWindow(int columns, int rows);
  // Runs `command` (a shell command line) in a fresh session and waits until
  // it has ended; its exit status is kept. The pane lives on, so what the
  // command left can be read.
  void runInSession(const std::string& command, int timeoutSeconds = 20);
  // The two halves of runInSession, for tests that act while the command
  // runs. A Ctrl-C sent to the command does not stop the shell that waits
  // for it.
  void startInSession(const std::string& command);
  void finishInSession(int timeoutSeconds = 20);
  // An interactive bash in a fresh session, prompt "$ ", no start-up files;
  // commands are typed into it with typeLine.
  void startShell();
  // Ends the session, so that the next one can start.
  void endSession();
  void typeLine(const std::string& line) const;
  void sendKeys(const std::string& keys) const;
  // The command's 25 rows: its last line end scrolled row 1 into the history.
  ShownScreen capture() const;
  // Lines `first` to `last` of the pane (0 is its top row, -1 the last line
  // of the history).
  ShownScreen captureLines(int first, int last) const;
  std::string display(const std::string& format) const;
  int exitStatus() const { return exitStatus_; }

  std::filesystem::path dir_;
  std::filesystem::path socket_;
  int exitStatus_ = -1;
  int columns_ = 80;
  int rows_ = 25;
  int sessionsEnded_ = 0;
};

}  // namespace tessarv::testing
