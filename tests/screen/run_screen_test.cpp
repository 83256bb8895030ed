/*
 * Checks the drawing steps around a run on a text screen model, by reading back cells, window,
 * cursor and colours. Clearing comes first, the labels are then written on the cleared screen, and
 * finishing opens the window and moves the cursor while the text stays as it is.
 */
#include "screen/run_screen.h"

#include <gtest/gtest.h>

namespace tessarv::screen {
namespace {

using Cell = console::TextScreen::Cell;

TEST(RunScreenTest, PrepareClearsRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  console::TextScreen screen;
  screen.setWindow(1, 25);
  screen.moveCursor(25, 1);
  screen.write("C:\\BBS>");
  screen.moveCursor(3, 3);
  screen.write("earlier output");
  // The window ends at row 24 again, so the clearing has to leave the prompt on row 25 with its
  // old attribute 0x07.
  screen.setWindow(1, 24);

  prepareScreen(screen);

  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', 0x10})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.rowText(25).substr(0, 8), "C:\\BBS> ");
  EXPECT_EQ(screen.cell(25, 1).attribute, 0x07);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.currentAttribute(), 0x10);
}

TEST(RunScreenTest, ColumnLabelsOnRowNine) {
  console::TextScreen screen;
  prepareScreen(screen);
  screen.setWindow(1, 25);
  writeColumnLabels(screen);
  const std::string row = screen.rowText(9);
  // 4 + 21 + 19 + 6 + 30 makes the 80 columns; the second label ends in column 50, so the cursor
  // stops in 51.
  EXPECT_EQ(row, std::string(4, ' ') + "Processing Directory:" + std::string(19, ' ') + "Line #" +
                     std::string(30, ' '));
  for (int column = 1; column <= 80; ++column) {
    const bool label = (column >= 5 && column <= 25) || (column >= 45 && column <= 50);
    EXPECT_EQ(screen.cell(9, column).attribute, label ? 0x1A : 0x10) << column;
  }
  EXPECT_EQ(screen.rowText(8), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(10), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 51);
}

TEST(RunScreenTest, FinishOpensTheWholeScreenAndLeavesTheCursorOnRowTwentyFive) {
  console::TextScreen screen;
  prepareScreen(screen);
  screen.setWindow(10, 19);
  // A copy, taken before the call, to compare each row with.
  const console::TextScreen before = screen;
  finishScreen(screen);
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), before.rowText(row));
}

}  // namespace
}  // namespace tessarv::screen
