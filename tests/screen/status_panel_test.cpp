/*
 * Checks that the counters are written into a panel that the title screen has already drawn. The
 * fixture therefore prepares the screen and draws the title first; each test then sets counters,
 * refreshes, and compares the screen with what was there before. The caller's window is still in
 * force afterwards, while its cursor position and colours are not.
 */
#include "screen/status_panel.h"

#include <gtest/gtest.h>

#include "screen/run_screen.h"
#include "screen/title_screen.h"

namespace tessarv::screen {
namespace {

using Cell = console::TextScreen::Cell;

class StatusPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareScreen(screen);
    core::ListConfig config;
    config.areaHeaderTemplate = "<Default>";
    showTitleScreen(screen, config);
  }
  console::TextScreen screen;
  core::RunCounters counters;
};

TEST_F(StatusPanelTest, WritesTheThreeCountersInTheirPlaces) {
  const std::string row22 = screen.rowText(22);
  const std::string row23 = screen.rowText(23);
  const std::string row25 = screen.rowText(25);
  counters.listedAll = 12;
  counters.listedNew = 3;
  counters.missingFiles = 45;
  screen.setWindow(10, 19);
  screen.setColors(14, 1);
  screen.moveCursor(14, 50);
  refreshCounters(screen, counters);

  std::string want22 = row22;
  // String index 18 is column 19. A value is written with a blank on each side, so 12 takes four
  // cells and 3 takes three.
  want22.replace(18, 4, " 12 ");
  std::string want23 = row23;
  want23.replace(18, 3, " 3 ");
  want23.replace(56, 4, " 45 ");
  EXPECT_EQ(screen.rowText(22), want22);
  EXPECT_EQ(screen.rowText(23), want23);
  EXPECT_EQ(screen.rowText(25), row25);
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(screen.cell(22, column).attribute, 0x3F) << column;
    ASSERT_EQ(screen.cell(23, column).attribute, 0x3F) << column;
  }

  EXPECT_EQ(screen.windowTop(), 10);
  EXPECT_EQ(screen.windowBottom(), 19);
  EXPECT_EQ(screen.cursorRow(), 10);
  EXPECT_EQ(screen.cursorColumn(), 1);
  // The panel's colours remain, 3 * 16 + 15 = 0x3F, not the 14 on 1 set before the call.
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 3);
}

TEST_F(StatusPanelTest, TouchesNothingOutsideTheCounterCells) {
  console::TextScreen before = screen;
  counters.listedAll = 7;
  refreshCounters(screen, counters);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Each value here has one digit, so a counter covers three cells: columns 19 to 21 or 57 to
      // 59.
      const bool counterCell = (row == 22 && column >= 19 && column <= 21) ||
                               (row == 23 && column >= 19 && column <= 21) ||
                               (row == 23 && column >= 57 && column <= 59);
      if (counterCell) continue;
      ASSERT_EQ(screen.cell(row, column), before.cell(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.rowText(22).substr(18, 3), " 7 ");
  EXPECT_EQ(screen.rowText(23).substr(56, 3), " 0 ");
}

}  // namespace
}  // namespace tessarv::screen
