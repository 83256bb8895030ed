// Standard output that is no console (a file, as under the Task Scheduler with
// output redirected, or no handle at all): not a terminal, no size, the bytes
// with lines ended in CR LF, and a claim that changes nothing. The console itself is tested
// in tmux under Wine (tests/e2e/windows_tmux_run.sh).
#include "platform/windows/windows_terminal.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

using testing::TempDir;

TEST(WindowsTerminal, AFileTakesLinesEndedInCrLfAndIsNoTerminal) {
  TempDir dir;
  const std::wstring path = std::filesystem::path(dir / "out.txt").wstring();
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    WindowsTerminal terminal(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(terminal.isTerminal());
    EXPECT_EQ(terminal.size(), std::nullopt);
    terminal.claim("\x1b[0m");  // not a console: nothing is taken
    EXPECT_TRUE(terminal.write("line 1\n\x1b[0mline 2\r\nline 3\r"));
    EXPECT_TRUE(terminal.write("\n\n"));  // a CR LF split between two writes stays one
    EXPECT_FALSE(terminal.takeEvents().resized);
    terminal.release();
  }
  CloseHandle(file);
  EXPECT_EQ(dir.read("out.txt"), "line 1\r\n\x1b[0mline 2\r\nline 3\r\n\r\n");
}

TEST(WindowsTerminal, NoOutputAtAllTakesNothing) {
  WindowsTerminal terminal(nullptr, nullptr);
  EXPECT_FALSE(terminal.isTerminal());
  EXPECT_EQ(terminal.size(), std::nullopt);
  EXPECT_FALSE(terminal.write("screen"));
  EXPECT_TRUE(terminal.write(""));
}

}  // namespace
}  // namespace tessarv::platform
