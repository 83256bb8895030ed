/*
 * Checks drawWindow by reading a TextScreen back cell by cell, and timedWait by reading a fake
 * clock before and after the call. Rows run from 1 to 25 and columns from 1 to 80, so a box ends
 * at row top + rows - 1 and column left + columns - 1. The window tests draw on a fresh screen and
 * compare cells with the expected frame characters and attributes; several also check that the
 * cells outside kept their content. The shadow style goes in and comes back through one variable,
 * so tests look at it again after the call.
 */
#include "console/window_toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_clock.h"

namespace tessarv::console {
namespace {

using Cell = TextScreen::Cell;

// A blank in attribute 7, light grey on black. A test that first clears the screen in other
// colours can't compare with it.
constexpr Cell kUntouched{' ', 0x07};

// Every cell of the screen outside the given rectangle still holds its
// starting content.
void expectUntouchedOutside(const TextScreen& screen, int top, int left, int bottom, int right) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row >= top && row <= bottom && column >= left && column <= right) continue;
      // ASSERT leaves this helper at the first changed cell, so a stray fill gives one message
      // instead of up to 2000; the calling test still goes on.
      ASSERT_EQ(screen.cell(row, column), kUntouched) << row << "," << column;
    }
  }
}

// Returns its answer instead of failing itself, so a caller with a table of cases can add the
// case's numbers to the message.
bool screenUntouched(const TextScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!(screen.cell(row, column) == kUntouched)) return false;
    }
  }
  return true;
}

TEST(DrawWindowTest, ErrorWindowCellByCell) {
  TextScreen screen;
  // The colours differ from the box's and the cursor lies outside it, so the checks at the end
  // notice if drawing leaves its own behind.
  screen.setColors(15, 0);
  screen.moveCursor(3, 9);
  int shadowStyle = 0;
  drawWindow(screen, 6, 15, 14, 50, 30, 3, 2, shadowStyle, "E R R O R", 2);

  // Foreground 30 on background 3 carries into the background: yellow on red.
  constexpr std::uint8_t kAttribute = 78;
  // The marks and spaces add 4 to the 9 characters of the title. The start is 15 + (50 - 13) / 2 =
  // 33.5, rounded to 34, so the caption fills columns 34 to 46 of the top edge.
  const std::string caption = "\xB5 E R R O R \xC6";
  for (int column = 15; column <= 64; ++column) {
    std::uint8_t top = 205;
    if (column == 15) top = 201;
    if (column == 64) top = 187;
    if (column >= 34 && column <= 46) top = static_cast<std::uint8_t>(caption[column - 34]);
    std::uint8_t bottom = column == 15 ? 200 : column == 64 ? 188 : 205;
    EXPECT_EQ(screen.cell(6, column), (Cell{top, kAttribute})) << column;
    EXPECT_EQ(screen.cell(19, column), (Cell{bottom, kAttribute})) << column;
  }
  for (int row = 7; row <= 18; ++row) {
    EXPECT_EQ(screen.cell(row, 15), (Cell{186, kAttribute}));
    EXPECT_EQ(screen.cell(row, 64), (Cell{186, kAttribute}));
    for (int column = 16; column <= 63; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', kAttribute})) << row << "," << column;
    }
  }
  expectUntouchedOutside(screen, 6, 15, 19, 64);  // no shadow
  EXPECT_EQ(shadowStyle, 0);
  // Cursor, colours and window are the caller's.
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 9);
  EXPECT_EQ(screen.currentAttribute(), 0x0F);
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 24);
}

// Style 3 has double horizontal lines (205) and single vertical ones (179), with corners to match.
// The box covers rows 2 to 6 and columns 2 to 51.
TEST(DrawWindowTest, StyleThreeWithShadow) {
  TextScreen screen;
  int shadowStyle = 2;
  drawWindow(screen, 2, 2, 5, 50, 15, 4, 3, shadowStyle, "", 2);
  EXPECT_EQ(shadowStyle, 2);
  constexpr std::uint8_t kAttribute = 0x4F;
  EXPECT_EQ(screen.cell(2, 2), (Cell{213, kAttribute}));
  EXPECT_EQ(screen.cell(2, 3), (Cell{205, kAttribute}));
  EXPECT_EQ(screen.cell(2, 51), (Cell{184, kAttribute}));
  EXPECT_EQ(screen.cell(4, 2), (Cell{179, kAttribute}));
  EXPECT_EQ(screen.cell(4, 51), (Cell{179, kAttribute}));
  EXPECT_EQ(screen.cell(6, 2), (Cell{212, kAttribute}));
  EXPECT_EQ(screen.cell(6, 30), (Cell{205, kAttribute}));
  EXPECT_EQ(screen.cell(6, 51), (Cell{190, kAttribute}));
  const Cell shadow{177, 0x00};
  for (int row = 2; row <= 7; ++row) {
    for (int column = 2; column <= 53; ++column) {
      // The shadow is the box moved one row down and two columns right, less what the box covers.
      // Cells 2,52 and 2,53 above it and 7,2 and 7,3 left of it stay clear, which the second
      // branch checks.
      const bool inShadow = (row >= 3 && row <= 6 && (column == 52 || column == 53)) ||
                            (row == 7 && column >= 4 && column <= 53);
      if (inShadow) {
        EXPECT_EQ(screen.cell(row, column), shadow) << row << "," << column;
      } else if (row == 7 || column >= 52) {
        EXPECT_EQ(screen.cell(row, column), kUntouched) << row << "," << column;
      }
    }
  }
  expectUntouchedOutside(screen, 2, 2, 7, 53);
}

TEST(DrawWindowTest, DrawsNothingWhenTheWindowLeavesTheScreen) {
  struct Case {
    int top, left, rows, columns;
  };
  const Case cases[] = {
      {0, 5, 5, 10},     // above the screen
      {5, 0, 5, 10},     // left of it
      {5, 71, 5, 11},    // right edge at 81
      {21, 5, 6, 10},    // bottom edge at 26
      {-3, -3, 40, 99},  // everywhere
  };
  for (const Case& c : cases) {
    TextScreen screen;
    int shadowStyle = 2;
    drawWindow(screen, c.top, c.left, c.rows, c.columns, 15, 4, 2, shadowStyle, "Title", 2);
    EXPECT_TRUE(screenUntouched(screen))
        << c.top << "," << c.left << "," << c.rows << "," << c.columns;
    // A window that is not drawn leaves the style at 2, unlike a box drawn without room for its
    // shadow, which sets it to 0.
    EXPECT_EQ(shadowStyle, 2);
  }
}

// Both limits are inclusive: 1 + 25 - 1 = 25 and 1 + 80 - 1 = 80 are still on the screen.
TEST(DrawWindowTest, WindowOnTheScreenEdgesFitsExactly) {
  TextScreen screen;
  int shadowStyle = 0;
  drawWindow(screen, 1, 1, 25, 80, 7, 1, 2, shadowStyle, "", 2);
  EXPECT_EQ(screen.cell(1, 1), (Cell{201, 0x17}));
  EXPECT_EQ(screen.cell(25, 80), (Cell{188, 0x17}));
}

TEST(DrawWindowTest, ShadowIsLeftOutAndTheCallersStyleClearedNearTheEdges) {
  struct Case {
    int top, left, rows, columns;
  };
  const Case cases[] = {
      {20, 5, 6, 10},  // the box reaches row 25: no row left for the shadow
      {5, 30, 5, 49},  // shadow would end in column 80, but the rule wants room for column 81
      {5, 31, 5, 50},  // the box reaches column 80
  };
  for (const Case& c : cases) {
    TextScreen screen;
    int shadowStyle = 2;
    drawWindow(screen, c.top, c.left, c.rows, c.columns, 15, 4, 2, shadowStyle, "", 2);
    EXPECT_EQ(shadowStyle, 0) << c.top << "," << c.left;
    EXPECT_EQ(screen.cell(c.top, c.left).character, 201);  // the box is still drawn
    expectUntouchedOutside(screen, c.top, c.left, c.top + c.rows - 1, c.left + c.columns - 1);
  }
  // One column less and the shadow fits.
  TextScreen screen;
  int shadowStyle = 2;
  // left + columns + 2 may reach 80 but not pass it: 30 + 48 + 2 = 80 fits, 30 + 49 + 2 = 81 did
  // not. The box ends at row 9, column 77, so the shadow's last cell is 10,79.
  drawWindow(screen, 5, 30, 5, 48, 15, 4, 2, shadowStyle, "", 2);
  EXPECT_EQ(shadowStyle, 2);
  EXPECT_EQ(screen.cell(10, 79), (Cell{177, 0x00}));
  EXPECT_EQ(screen.cell(10, 80), kUntouched);
}

TEST(DrawWindowTest, CaptionPlacementAndLengthLimit) {
  struct Case {
    int left, columns;
    std::string caption;
    int expectedStart;  // 0: no caption
  };
  const Case cases[] = {
      {2, 50, "Tessarvolane", 19},       // 2 + (50 - 16) / 2 = 19
      {15, 50, "E R R O R", 34},         // 15 + 18.5 = 33.5, half to even: 34
      {16, 50, "E R R O R", 34},         // 34.5: 34
      {1, 20, "abcde", 6},               // 6.5: 6
      {2, 20, "abcde", 8},               // 7.5: 8
      {1, 20, std::string(15, 'c'), 2},  // length + 4 = 19 < 20: drawn; 1.5 gives 2
      {1, 20, std::string(16, 'c'), 0},  // length + 4 = 20: not drawn
      {1, 20, "", 0},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    int shadowStyle = 0;
    drawWindow(screen, 3, c.left, 4, c.columns, 15, 1, 3, shadowStyle, c.caption, 2);
    const std::string top = screen.rowText(3);
    const std::string text = "\xB5 " + c.caption + " \xC6";
    // No frame character of style 3 is 0xB5, so finding that byte in the row means a caption was
    // drawn.
    if (c.expectedStart == 0) {
      EXPECT_EQ(top.find('\xB5'), std::string::npos) << c.caption;
      continue;
    }
    // String positions count from 0 and columns from 1, hence the - 1.
    EXPECT_EQ(top.find('\xB5'), static_cast<std::size_t>(c.expectedStart - 1))
        << c.left << " " << c.caption;
    EXPECT_EQ(top.substr(static_cast<std::size_t>(c.expectedStart - 1), text.size()), text);
    EXPECT_EQ(screen.cell(3, c.expectedStart).attribute, 0x1F);
  }
}

TEST(DrawWindowTest, OverwritesWhatTheCellsShowed) {
  TextScreen screen;
  // Black on blue gives attribute 0x10, which differs from the box's 0x4A, so a cell that was
  // missed shows up.
  screen.setColors(0, 1);
  screen.clearWindow();
  screen.moveCursor(4, 4);
  screen.write("old text");
  int shadowStyle = 0;
  drawWindow(screen, 3, 3, 4, 12, 10, 4, 2, shadowStyle, "", 2);
  // Position 2 and length 12 are columns 3 to 14, the full width of the box; the old text stood in
  // columns 4 to 11.
  EXPECT_EQ(screen.rowText(4).substr(2, 12), "\xBA          \xBA");
  EXPECT_EQ(screen.cell(4, 4).attribute, 0x4A);
  EXPECT_EQ(screen.cell(4, 15), (Cell{' ', 0x10}));
}

TEST(TimedWaitTest, ReturnsOnceMoreThanTheSecondsHavePassed) {
  // All three values are exact as float, so the comparisons add no rounding of their own. Zero
  // still has to wait a little, because the time passed must be greater than the limit, not equal
  // to it.
  for (const float seconds : {10.0f, 0.25f, 0.0f}) {
    testing::FakeClock clock;
    const double start = clock.monotonicSeconds();
    timedWait(clock, seconds, 1);
    const double waited = clock.monotonicSeconds() - start;
    EXPECT_GT(waited, seconds);
    EXPECT_LT(waited, seconds + 0.05);  // in small steps, not one long sleep past the end
  }
}

TEST(TimedWaitTest, NegativeTimeDoesNotWait) {
  testing::FakeClock clock;
  timedWait(clock, -1.0f, 1);
  // No time passed is already more than -1 second, so not even one sleep is due.
  EXPECT_EQ(clock.sleepCalls(), 0);
}

}  // namespace
}  // namespace tessarv::console
