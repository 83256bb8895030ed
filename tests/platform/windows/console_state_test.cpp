// The console as the painter meets it, played by a fake: a frame that the
// console holds up while a second Ctrl-C comes, and frames through the
// console's own calls in a window smaller than the screen.
#include "platform/windows/console_state.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/console_calls.h"

namespace tessarv::platform {
namespace {

// A console of `width` x `height` cells whose window is its whole buffer: a
// line feed on the bottom row moves every line up, as a console whose buffer
// is full does. It records what changed it, in order.
class FakeConsole : public ConsoleCalls {
 public:
  FakeConsole(SHORT width, SHORT height, bool escapes)
      : width_(width), height_(height), escapes_(escapes), cells_(width * height) {
    for (CHAR_INFO& cell : cells_) cell.Char.UnicodeChar = L' ';
  }

  BOOL getMode(HANDLE, DWORD* mode) override {
    *mode = ENABLE_PROCESSED_OUTPUT;
    return TRUE;
  }
  BOOL setMode(HANDLE, DWORD) override { return TRUE; }
  BOOL screenBufferInfo(HANDLE, CONSOLE_SCREEN_BUFFER_INFO* info) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    *info = CONSOLE_SCREEN_BUFFER_INFO{};
    info->dwSize = COORD{width_, height_};
    info->dwCursorPosition = cursor_;
    info->wAttributes = 0x07;
    info->srWindow =
        SMALL_RECT{0, 0, static_cast<SHORT>(width_ - 1), static_cast<SHORT>(height_ - 1)};
    return TRUE;
  }
  BOOL readOutput(HANDLE, CHAR_INFO* cells, COORD size, SMALL_RECT*) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (size.X != width_ || size.Y != height_) return FALSE;
    std::copy(cells_.begin(), cells_.end(), cells);
    return TRUE;
  }
  BOOL writeOutput(HANDLE, const CHAR_INFO* cells, COORD size, SMALL_RECT*) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (size.X != width_ || size.Y != height_) return FALSE;
    std::copy(cells, cells + cells_.size(), cells_.begin());
    return TRUE;
  }
  BOOL writeText(HANDLE, const wchar_t* text, DWORD length) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (DWORD i = 0; i < length; ++i) {
      if (text[i] != L'\n') continue;
      cursor_.X = 0;
      if (cursor_.Y + 1 < height_) {
        ++cursor_.Y;
        continue;
      }
      cells_.erase(cells_.begin(), cells_.begin() + width_);
      CHAR_INFO blank{};
      blank.Char.UnicodeChar = L' ';
      cells_.insert(cells_.end(), width_, blank);
    }
    return TRUE;
  }
  BOOL writeBytes(HANDLE, const char* data, DWORD length, DWORD* written) override {
    const std::string bytes(data, length);
    record("bytes " + bytes);
    if (bytes == "slow frame") {
      SetEvent(inFrame_);
      WaitForSingleObject(frameMayEnd_, INFINITE);
      record("frame shown");
    }
    *written = length;
    return TRUE;
  }
  BOOL setCursorPosition(HANDLE, COORD cursor) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    cursor_ = cursor;
    return TRUE;
  }
  BOOL cursorInfo(HANDLE, CONSOLE_CURSOR_INFO* cursor) override {
    *cursor = CONSOLE_CURSOR_INFO{25, TRUE};
    return TRUE;
  }
  BOOL setCursorInfo(HANDLE, const CONSOLE_CURSOR_INFO*) override {
    record("cursor");
    return TRUE;
  }
  BOOL setTextAttribute(HANDLE, WORD) override {
    record("attribute");
    return TRUE;
  }
  UINT outputCodePage() override { return CP_UTF8; }
  BOOL setOutputCodePage(UINT) override { return TRUE; }
  BOOL flushInput(HANDLE) override { return TRUE; }
  bool processesEscapes() override { return escapes_; }

  // The window's text, row by row, without trailing blanks.
  std::vector<std::string> rows() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> text;
    for (SHORT y = 0; y < height_; ++y) {
      std::string row;
      for (SHORT x = 0; x < width_; ++x) {
        row += static_cast<char>(cells_[y * width_ + x].Char.UnicodeChar);
      }
      row.erase(row.find_last_not_of(' ') + 1);
      text.push_back(row);
    }
    return text;
  }
  std::vector<std::string> log() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  HANDLE inFrame() const { return inFrame_; }
  void letTheFrameEnd() { SetEvent(frameMayEnd_); }

 private:
  void record(const std::string& what) {
    const std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(what);
  }

  SHORT width_, height_;
  bool escapes_;
  std::mutex mutex_;
  std::vector<CHAR_INFO> cells_;
  COORD cursor_{0, 0};
  std::vector<std::string> log_;
  HANDLE inFrame_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE frameMayEnd_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

const HANDLE kConsole = reinterpret_cast<HANDLE>(0x100);

// A second Ctrl-C comes on the control handler's thread while the run shows
// a frame: the reset and the settings wait for the frame to be whole.
TEST(ConsoleState, TheEmergencyPathWaitsForTheFrameBeingShown) {
  FakeConsole console(80, 25, true);
  ASSERT_TRUE(takeConsole(kConsole, INVALID_HANDLE_VALUE, "<reset>", console));
  std::thread painter([] { showOnConsole("slow frame"); });
  ASSERT_EQ(WaitForSingleObject(console.inFrame(), 10000), WAIT_OBJECT_0);
  bool restored = false;
  std::thread handler([&restored] { restored = restoreConsoleInEmergency(); });
  Sleep(200);  // time enough for a handler that does not wait to show its reset
  EXPECT_EQ(console.log(), std::vector<std::string>{"bytes slow frame"});
  console.letTheFrameEnd();
  painter.join();
  handler.join();
  EXPECT_TRUE(restored);
  const std::vector<std::string> expected = {"bytes slow frame", "frame shown", "bytes <reset>",
                                             "attribute", "cursor"};
  EXPECT_EQ(console.log(), expected);
  EXPECT_FALSE(showOnConsole("after the end")) << "the console was given back";
}

// The final screen of a run in a small window, through the console's calls:
// each line of 80 glyphs wraps as a terminal wraps it, and the lines that
// scroll the window land where the window shows them.
TEST(ConsoleState, FramesWrapAndScrollInASmallWindow) {
  FakeConsole console(60, 20, false);
  ASSERT_TRUE(takeConsole(kConsole, INVALID_HANDLE_VALUE, "", console));
  std::string frames = "\x1b[2J\x1b[1;1H";
  std::vector<std::string> wrapped;  // the rows a terminal shows, scrolled off or not
  for (int line = 1; line <= 25; ++line) {
    std::string text = "line " + std::to_string(line) + ' ';
    while (text.size() < (line % 2 == 0 ? 80u : 60u)) text += static_cast<char>('a' + line % 26);
    frames += text + '\n';
    wrapped.push_back(text.substr(0, 60));
    if (text.size() > 60) wrapped.push_back(text.substr(60));
  }
  wrapped.push_back("");  // the cursor's line after the last line feed
  EXPECT_TRUE(showOnConsole(frames));
  restoreConsole();
  const std::vector<std::string> shown(wrapped.end() - 20, wrapped.end());
  EXPECT_EQ(console.rows(), shown);
}

}  // namespace
}  // namespace tessarv::platform
