// A run on a real folder while another program holds ALLFILES.LST open
// without delete sharing, as Notepad or a virus scanner does: past the wait
// at its commit the list keeps its earlier content, and the report says so.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "console/text_screen.h"
#include "platform/host_file_system.h"
#include "run/program_run.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace tessarv::run {
namespace {

namespace fs = std::filesystem;

TEST(HeldListRun, AListHeldAtTheEndIsNamedAndKeepsTheEarlierOne) {
  testing::TempDir board;
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "A x Area\r\n");
  board.write("A/FILES.BBS", "ONE.ZIP [1] The one file\r\n");
  board.write("A/ONE.ZIP", "1234");
  board.write("ALLFILES.LST", "EARLIER ALLFILES\r\n");
  board.write("NEWFILES.LST", "EARLIER NEWFILES\r\n");
  HANDLE held = CreateFileW(fs::path(board / "ALLFILES.LST").wstring().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const fs::path home = fs::current_path();
  fs::current_path(board.path());
  const std::unique_ptr<platform::FileSystem> files = platform::makeHostFileSystem({});
  testing::FakeClock clock;
  clock.setNow({2024, 6, 15, 21, 30, 5, 0});
  console::TextScreen screen;
  const RunOutcome outcome = runProgram(core::Host{*files, clock, screen}, {});
  fs::current_path(home);
  CloseHandle(held);

  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.report(),
            "tessarv: warning: ALLFILES.LST: held by another program at the end of the run "
            "(error 70); it keeps the earlier list\n");
  EXPECT_EQ(board.read("ALLFILES.LST"), "EARLIER ALLFILES\r\n");
  EXPECT_NE(board.read("NEWFILES.LST"), "EARLIER NEWFILES\r\n");
}

}  // namespace
}  // namespace tessarv::run
