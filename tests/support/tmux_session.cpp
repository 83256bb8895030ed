/*
 * Drives a private tmux server through shell commands and turns what its pane shows into cells
 * that a test can compare. SetUp makes a folder for the socket, the configuration and the "done"
 * file; startInSession runs a command whose exit status lands in that file, and finishInSession
 * polls for it. capture and captureLines pass tmux's output to parseCapture, which needs the
 * current columns_ to size its rows. A second session in the same test needs endSession first,
 * which moves on to a new socket and clears the "done" file.
 */
#include "support/tmux_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace tessarv::testing {

namespace fs = std::filesystem;

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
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
  // A pipe that cannot be opened looks the same to the caller as a command that printed nothing.
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// Reads `capture-pane -p -e` output: SGR escapes and UTF-8 glyphs. Cells past
// the end of a line (trailing blanks are not captured) stay default.
ShownScreen parseCapture(const std::string& capture, int columns) {
  ShownScreen screen(1, std::vector<ShownCell>(columns));
  int row = 0;
  int column = 0;
  int foreground = 39;
  int background = 49;
  for (std::size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    // Only the position starts anew here; the colours carry over into the next line until an
    // escape changes them.
    if (byte == '\n') {
      ++row;
      column = 0;
      screen.emplace_back(columns);
      ++i;
      continue;
    }
    if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      // The first of these letters ends the sequence. Those ending in m set colours, the others
      // are skipped, and a sequence without an end stops the parsing.
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::string params = capture.substr(i + 2, end - i - 2);
        // An escape without parameters means a reset, as 0 does.
        if (params.empty()) params = "0";
        std::size_t start = 0;
        // Codes apply from left to right: "0;93;44" resets both colours, then sets foreground 93
        // and background 44. An empty parameter reads as 0, also after a final semicolon.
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
    // The lead byte tells how many bytes the glyph has: 0xE2 starts one of three. The whole glyph
    // fills one cell and moves on one column.
    std::size_t length = 1;
    if (byte >= 0xF0) {
      length = 4;
    } else if (byte >= 0xE0) {
      length = 3;
    } else if (byte >= 0xC0) {
      length = 2;
    }
    // Glyphs past the given width are dropped, not wrapped, so a row keeps its size.
    if (column < columns) {
      screen[row][column] = ShownCell{capture.substr(i, length), foreground, background};
    }
    ++column;
    i += length;
  }
  return screen;
}

// Rows and columns count from 1, as on a terminal. The range has to lie within the screen, as
// nothing here checks it.
std::string shownText(const ShownScreen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += screen[row - 1][c - 1].glyph;
  return text;
}

void expectColours(const ShownScreen& screen, int row, int fromColumn, int toColumn, int foreground,
                   int background) {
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

void TmuxSession::SetUp() {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/tessarv-tmux-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  socket_ = dir_ / "socket";
  std::ofstream(dir_ / "tmux.conf") << "set -g status off\n";
}

void TmuxSession::TearDown() {
  // googletest calls TearDown after a skipped SetUp too; dir_ is then still empty and there is
  // nothing to stop or remove.
  if (dir_.empty()) return;
  // The server goes first, while its socket in dir_ can still be reached.
  commandOutput(tmux() + " kill-server 2>/dev/null");
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// The socket and configuration of its own keep the test apart from a tmux the user has running,
// and unsetting TMUX lets it work from inside one.
std::string TmuxSession::tmux() const {
  return "env -u TMUX LC_ALL=C.UTF-8 tmux -u -S " + shellQuoted(socket_.string()) + " -f " +
         shellQuoted((dir_ / "tmux.conf").string());
}

void TmuxSession::runInSession(const std::string& command, int timeoutSeconds) {
  startInSession(command);
  finishInSession(timeoutSeconds);
}

void TmuxSession::setWindowSize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
}

void TmuxSession::resizeWindow(int columns, int rows) {
  // Kept in step with the window, because captureLines parses with columns_.
  columns_ = columns;
  rows_ = rows;
  commandOutput(tmux() + " resize-window -t demo -x " + std::to_string(columns) + " -y " +
                std::to_string(rows));
}

namespace {

std::string newSession(int columns, int rows, const std::string& paneCommand) {
  return " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s demo " + shellQuoted(paneCommand);
}

}  // namespace

void TmuxSession::startInSession(const std::string& command) {
  const fs::path done = dir_ / "done";
  // The status is written to a .tmp file and then renamed, so finishInSession cannot see "done"
  // before its content is there. The final sleep keeps the pane open for capture. The traps run
  // ":" instead of ignoring the signal, since an ignored signal would stay ignored in the programs
  // the command starts.
  const std::string paneCommand =
      "trap : INT; env -u NO_COLOR LC_ALL=C.UTF-8 sh -c " + shellQuoted("trap : INT; " + command) +
      "; echo $? > " + shellQuoted(done.string()) + ".tmp; mv " + shellQuoted(done.string()) +
      ".tmp " + shellQuoted(done.string()) + "; sleep 600";
  commandOutput(tmux() + newSession(columns_, rows_, paneCommand));
}

// This shell writes no "done" file, so finishInSession does not go with it.
void TmuxSession::startShell() {
  const std::string paneCommand =
      "cd " + shellQuoted(dir_.string()) +
      " && env -u NO_COLOR LC_ALL=C.UTF-8 PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
  commandOutput(tmux() + newSession(columns_, rows_, paneCommand));
}

// The next session gets a server of its own: the old one may still be going
// away when the next command reaches its socket.
void TmuxSession::endSession() {
  commandOutput(tmux() + " kill-server 2>/dev/null");
  socket_ = dir_ / ("socket" + std::to_string(++sessionsEnded_));
  std::error_code ignored;
  // A "done" file left over would make the next finishInSession return at once with the old
  // status.
  fs::remove(dir_ / "done", ignored);
}

void TmuxSession::typeLine(const std::string& line) const {
  // With -l the text is typed letter by letter, so a line that reads "Enter" is not taken for the
  // key; the real key follows separately.
  sendKeys("-l " + shellQuoted(line));
  sendKeys("Enter");
}

void TmuxSession::sendKeys(const std::string& keys) const {
  commandOutput(tmux() + " send-keys -t demo " + keys);
}

void TmuxSession::finishInSession(int timeoutSeconds) {
  const fs::path done = dir_ / "done";
  // Fifty polls of 20 ms make a second, so 20 seconds allow 1000 polls. The wait ends as soon as
  // the file appears.
  for (int i = 0; i < timeoutSeconds * 50 && !fs::exists(done); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(done)) << "the command did not finish";
  std::ifstream(done) >> exitStatus_;
}

ShownScreen TmuxSession::capture() const {
  // Lines -1 to 23 make 25 rows, so row 1 for shownText is the last history line and row 2 the top
  // of the pane.
  return captureLines(-1, 23);
}

ShownScreen TmuxSession::captureLines(int first, int last) const {
  return parseCapture(commandOutput(tmux() + " capture-pane -p -e -t demo -S " +
                                    std::to_string(first) + " -E " + std::to_string(last)),
                      columns_);
}

std::string TmuxSession::display(const std::string& format) const {
  std::string text = commandOutput(tmux() + " display -p -t demo " + shellQuoted(format));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace tessarv::testing
