// The scan's progress display on the screen model, cell by cell, from whole
// runs over boards in temporary directories.
#include "run/area_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/posix_file_system.h"
#include "run/program_run.h"
#include "support/fake_clock.h"
#include "support/temp_board.h"

namespace tessarv::run {
namespace {

using platform::TextScreen;

constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;

class ScanScreen : public ::testing::Test {
 protected:
  testing::TempDir board;
  platform::PosixFileSystem files;
  testing::FakeClock clock;
  TextScreen screen;
  std::filesystem::path oldDir = std::filesystem::current_path();

  void SetUp() override {
    clock.setNow({2026, 12, 22, 10, 0, 0, 0});
    std::filesystem::current_path(board.path());
  }
  void TearDown() override { std::filesystem::current_path(oldDir); }

  run::RunOutcome run() { return run::runProgram(core::Host{files, clock, screen}); }

  std::string text(int row, int column, int length) {
    return screen.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                      static_cast<std::size_t>(length));
  }
  void expectAttribute(int row, int from, int to, std::uint8_t attribute) {
    for (int column = from; column <= to; ++column) {
      EXPECT_EQ(screen.cell(row, column).attribute, attribute)
          << "row " << row << " column " << column;
    }
  }
};

TEST_F(ScanScreen, NotAvailableLinesKeepTheColoursBeforeThem) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL",
              "GONE1 x First_Gone\r\n"
              "FULL x Full_Area\r\n"
              "GONE2 x After_A_Second_Pass\r\n"
              "EMPTY x Nothing_Present\r\n"
              "GONE3 x After_A_Skipped_Area_With_A_Long_Name_Cut\r\n");
  board.write("FULL/FILES.BBS", "A.ZIP [1] a\r\nB.ZIP b\r\n");
  board.write("FULL/a.zip", "aa");
  board.write("FULL/b.zip", "bbb");
  board.write("EMPTY/FILES.BBS", "NONE.ZIP not here\r\n");

  run::RunOutcome outcome = run();
  ASSERT_EQ(outcome.exitStatus, 0);

  EXPECT_EQ(text(10, 5, 10), "First Gone");
  EXPECT_EQ(text(10, 43, 13), "not available");
  expectAttribute(10, 5, 14, kYellowOnBlue);
  expectAttribute(10, 43, 55, kYellowOnBlue);

  // The second pass: the description written again, the count's digits in
  // column 46, and the line ended with the foreground the panel left.
  EXPECT_EQ(text(11, 5, 9), "Full Area");
  EXPECT_EQ(text(11, 43, 6), "   2  ");
  expectAttribute(11, 5, 13, kYellowOnBlue);
  expectAttribute(11, 45, 47, kYellowOnBlue);

  EXPECT_EQ(text(12, 5, 20), "After A Second Pass ");
  expectAttribute(12, 5, 23, kWhiteOnBlue);
  expectAttribute(12, 43, 55, kWhiteOnBlue);

  // "Gathering Stats..." stays on a skipped area, in yellow.
  EXPECT_EQ(text(13, 5, 15), "Nothing Present");
  EXPECT_EQ(text(13, 43, 18), "Gathering Stats...");
  expectAttribute(13, 43, 60, kYellowOnBlue);

  // A not-available description is cut at 35 characters.
  EXPECT_EQ(text(14, 5, 38), "After A Skipped Area With A Long Na   ");
  expectAttribute(14, 5, 39, kYellowOnBlue);
  EXPECT_EQ(text(14, 43, 13), "not available");

  EXPECT_EQ(text(22, 19, 3), " 2 ");
  EXPECT_EQ(text(23, 57, 3), " 0 ");
  EXPECT_EQ(screen.cell(22, 20).attribute, 0x3F);
}

TEST_F(ScanScreen, SkippedAreaShowsGatheringOverTheDescriptionsEnd) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "EMPTY x " + std::string(45, 'D') + "\r\n");
  board.write("EMPTY/FILES.BBS", "");
  ASSERT_EQ(run().exitStatus, 0);
  // 40 characters from column 5 run to 44; the words from 43 cover two.
  EXPECT_EQ(text(10, 5, 56), std::string(38, 'D') + "Gathering Stats...");
}

TEST_F(ScanScreen, MissingControlFileIsReportedOnRowTen) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\nBBS\r\n");
  run::RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(text(10, 1, 30), "BBS\\FLSEARCH.CTL not available");
  expectAttribute(10, 1, 30, kYellowOnBlue);
  EXPECT_FALSE(board.exists("ALLFILES.LST"));
}

}  // namespace
}  // namespace tessarv::run
