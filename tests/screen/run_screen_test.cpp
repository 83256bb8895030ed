#include "screen/run_screen.h"

#include <gtest/gtest.h>

#include "screen/screen_test_run.h"

namespace tessarv::screen {
namespace {

using Cell = platform::TextScreen::Cell;

TEST(RunScreenTest, PrepareClearsRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  testing::ScreenTestRun t;
  t.screen.setWindow(1, 25);
  t.screen.moveCursor(25, 1);
  t.screen.write("C:\\BBS>");
  t.screen.moveCursor(3, 3);
  t.screen.write("earlier output");
  t.screen.setWindow(1, 24);

  prepareScreen(t.run);

  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(t.screen.cell(row, column), (Cell{' ', 0x10})) << row << "," << column;
    }
  }
  EXPECT_EQ(t.screen.rowText(25).substr(0, 8), "C:\\BBS> ");
  EXPECT_EQ(t.screen.cell(25, 1).attribute, 0x07);
  EXPECT_EQ(t.screen.cursorRow(), 1);
  EXPECT_EQ(t.screen.cursorColumn(), 1);
  EXPECT_FALSE(t.screen.cursorVisible());
  EXPECT_EQ(t.screen.currentAttribute(), 0x10);
}

TEST(RunScreenTest, ColumnLabelsOnRowNine) {
  testing::ScreenTestRun t;
  prepareScreen(t.run);
  t.screen.setWindow(1, 25);
  writeColumnLabels(t.run);
  const std::string row = t.screen.rowText(9);
  EXPECT_EQ(row, std::string(4, ' ') + "Processing Directory:" + std::string(19, ' ') + "Line #" +
                     std::string(30, ' '));
  for (int column = 1; column <= 80; ++column) {
    const bool label = (column >= 5 && column <= 25) || (column >= 45 && column <= 50);
    EXPECT_EQ(t.screen.cell(9, column).attribute, label ? 0x1A : 0x10) << column;
  }
  EXPECT_EQ(t.screen.rowText(8), std::string(80, ' '));
  EXPECT_EQ(t.screen.rowText(10), std::string(80, ' '));
  EXPECT_EQ(t.screen.cursorRow(), 9);
  EXPECT_EQ(t.screen.cursorColumn(), 51);
}

TEST(RunScreenTest, FinishOpensTheWholeScreenAndLeavesTheCursorOnRowTwentyFive) {
  testing::ScreenTestRun t;
  prepareScreen(t.run);
  t.screen.setWindow(10, 19);
  const platform::TextScreen before = t.screen;
  finishScreen(t.run);
  EXPECT_EQ(t.screen.windowTop(), 1);
  EXPECT_EQ(t.screen.windowBottom(), 25);
  EXPECT_EQ(t.screen.cursorRow(), 25);
  EXPECT_EQ(t.screen.cursorColumn(), 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(t.screen.rowText(row), before.rowText(row));
}

}  // namespace
}  // namespace tessarv::screen
