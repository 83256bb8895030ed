// The screen on a real terminal: the demo program paints through the real
// painter inside a tmux session of 80 x 25, and the test reads back what tmux
// shows, characters and colours, and whether the cursor is visible.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tessarv::screen {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs a shell command and gives its standard output.
std::string commandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// One cell as tmux shows it: the glyph in UTF-8 and the ANSI colour codes.
struct ShownCell {
  std::string glyph = " ";
  int foreground = 39;
  int background = 49;
};
using ShownScreen = std::vector<std::vector<ShownCell>>;

// Reads `capture-pane -p -e` output: SGR escapes and UTF-8 glyphs. Cells past
// the end of a line (trailing blanks are not captured) stay default.
ShownScreen parseCapture(const std::string& capture) {
  ShownScreen screen(1, std::vector<ShownCell>(80));
  int row = 0;
  int column = 0;
  int foreground = 39;
  int background = 49;
  for (std::size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      ++row;
      column = 0;
      screen.emplace_back(80);
      ++i;
      continue;
    }
    if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::string params = capture.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::size_t start = 0;
        while (start <= params.size()) {
          const std::size_t semicolon = params.find(';', start);
          const int code = std::atoi(params.substr(start, semicolon - start).c_str());
          if (code == 0) {
            foreground = 39;
            background = 49;
          } else if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) {
            foreground = code;
          } else if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) {
            background = code;
          } else {
            foreground = -code;  // anything else (blink, bold, ...) marks the cell as wrong
          }
          if (semicolon == std::string::npos) break;
          start = semicolon + 1;
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    if (byte >= 0xF0) {
      length = 4;
    } else if (byte >= 0xE0) {
      length = 3;
    } else if (byte >= 0xC0) {
      length = 2;
    }
    if (column < 80) {
      screen[row][column] = ShownCell{capture.substr(i, length), foreground, background};
    }
    ++column;
    i += length;
  }
  return screen;
}

std::string shownText(const ShownScreen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += screen[row - 1][c - 1].glyph;
  return text;
}

void expectColours(const ShownScreen& screen, int row, int fromColumn, int toColumn,
                   int foreground, int background) {
  for (int column = fromColumn; column <= toColumn; ++column) {
    const ShownCell& cell = screen[row - 1][column - 1];
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << " column " << column;
    EXPECT_EQ(cell.background, background) << "row " << row << " column " << column;
  }
}

std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

class TerminalSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/tessarv-tmux-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    socket_ = dir_ / "socket";
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\n";
  }

  void TearDown() override {
    if (dir_.empty()) return;
    commandOutput(tmux() + " kill-server 2>/dev/null");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string tmux() const {
    return "env -u TMUX LC_ALL=C.UTF-8 tmux -u -S " + quoted(socket_.string()) + " -f " +
           quoted((dir_ / "tmux.conf").string());
  }

  // Runs the demo in a fresh 80 x 25 session and waits until it has ended.
  // The pane lives on, so what the demo left can be read.
  void runDemo(const std::string& arguments) {
    const fs::path done = dir_ / "done";
    const std::string paneCommand = "env -u NO_COLOR LC_ALL=C.UTF-8 " + quoted(TESSARV_SCREEN_DEMO) +
                                    " " + arguments + "; touch " + quoted(done.string()) +
                                    "; sleep 600";
    commandOutput(tmux() + " new-session -d -x 80 -y 25 -s demo " + quoted(paneCommand));
    for (int i = 0; i < 1000 && !fs::exists(done); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(done)) << "the demo did not finish";
  }

  // The demo's 25 rows: its last line end scrolled row 1 into the history.
  ShownScreen capture() const {
    return parseCapture(commandOutput(tmux() + " capture-pane -p -e -t demo -S -1 -E 23"));
  }

  std::string display(const std::string& format) const {
    std::string text = commandOutput(tmux() + " display -p -t demo " + quoted(format));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  fs::path dir_;
  fs::path socket_;
};

constexpr int kBrightWhite = 97;
constexpr int kBlack = 30;
constexpr int kOnRed = 41;
constexpr int kOnBlue = 44;
constexpr int kOnCyan = 46;
constexpr int kOnBlack = 40;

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
  EXPECT_EQ(shownText(screen, 6, 2, 63),
            "╘" + repeated("═", 48) + "╛▒▒" + repeated("═", 10) + "╗");
  EXPECT_EQ(shownText(screen, 22, 40, 18), "Sub Header Used : ");
  EXPECT_EQ(display("#{cursor_flag}"), "1");
}

}  // namespace
}  // namespace tessarv::screen
