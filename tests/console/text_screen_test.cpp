/*
 * Exercises the model of a screen of 25 rows and 80 columns: its cells, cursor, current colours
 * and window of scrolling rows. The tests write and move through the public calls, then read back
 * cells, row texts and the cursor, with no painter or terminal involved. Text goes to the cursor's
 * place in the current colours, even outside the window, while scrolling and clearing stay within
 * the window. Setting a window also moves the cursor, so tests place the cursor afterwards. An
 * observer that counts its calls shows which operations report a change.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarv::console {
namespace {

using Cell = TextScreen::Cell;

// Bells are counted apart from changes, because a beep must not be reported as a change of the
// screen.
class CountingObserver : public ScreenObserver {
 public:
  void screenChanged() override { ++changes; }
  void bell() override { ++bells; }
  int changes = 0;
  int bells = 0;
};

std::string repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c);
}

TEST(TextScreenTest, StartsBlankLightGreyOnBlackWithWindowOnRowsOneToTwentyFour) {
  TextScreen screen;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The inner parentheses keep the comma between the braces from splitting the macro's
      // arguments. ASSERT stops at the first wrong cell instead of reporting up to 2000.
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', 0x07})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 24);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.currentAttribute(), 0x07);
}

TEST(TextScreenTest, WritesInTheCurrentColoursAndAdvancesTheCursor) {
  TextScreen screen;
  screen.setColors(14, 1);
  screen.moveCursor(3, 5);
  screen.write("AB");
  // Changes the foreground and keeps background 1, so the attribute goes from 0x1E to 0x1F.
  screen.setForeground(15);
  screen.write("C");
  EXPECT_EQ(screen.cell(3, 5), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.cell(3, 6), (Cell{'B', 0x1E}));
  EXPECT_EQ(screen.cell(3, 7), (Cell{'C', 0x1F}));
  EXPECT_EQ(screen.cell(3, 8), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 8);
}

TEST(TextScreenTest, ColoursAreKeptInTheirRanges) {
  TextScreen screen;
  // Foregrounds keep four bits and backgrounds three: 31 becomes 15 and 12 becomes 4, which
  // together make 4 * 16 + 15, or 0x4F.
  screen.setColors(31, 12);  // no blink, no bright background
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 4);
  EXPECT_EQ(screen.currentAttribute(), 0x4F);
}

// From column 58 there are 80 - 58 + 1 = 23 places, so 23 characters stay and 24 move as a whole.
// Column 1 is the exception, since the next row would offer no more room.
TEST(TextScreenTest, RoomRuleMovesATextThatDoesNotFitToTheNextRow) {
  struct Case {
    int column;
    int length;
    int expectedRow;
    int expectedColumn;
  };
  const Case cases[] = {
      {58, 23, 5, 58},                                // exactly the room left: stays
      {58, 24, 6, 1},                                 // one more: starts on the next row
      {80, 1, 5, 80},  {80, 2, 6, 1}, {1, 80, 5, 1},  // from column 1 never moves
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.moveCursor(5, c.column);
    screen.write(repeat('x', c.length));
    EXPECT_EQ(screen.cell(c.expectedRow, c.expectedColumn).character, 'x')
        << "column " << c.column << " length " << c.length;
    if (c.expectedRow == 6) {
      // The row that was left keeps its blanks; no part of the text is written there before the
      // move.
      EXPECT_EQ(screen.cell(5, c.column).character, ' ');
      EXPECT_EQ(screen.cursorRow(), 6);
      EXPECT_EQ(screen.cursorColumn(), c.length + 1);
    }
  }
}

// Where the cursor ends after writing, line ends and moves, and what the
// cells then show (text from a given column).
TEST(TextScreenTest, TheCursorEndsWhereEachStepLeavesIt) {
  struct Shows {
    int row, column;
    std::string text;
  };
  struct Case {
    const char* what;
    int top, bottom;  // the window; 0: the one a screen starts with
    int row, column;  // where the cursor is put first
    std::function<void(TextScreen&)> step;
    int endRow, endColumn;
    std::vector<Shows> shows;
  };
  // Some steps capture the dashes by reference, so these strings have to outlive the cases.
  const std::string dashes = repeat('-', 80), blank = repeat(' ', 80);
  const std::vector<Case> cases = {
      {"a long text from column 1 wraps row by row",
       0,
       0,
       2,
       1,
       [](TextScreen& s) { s.write(repeat('a', 80) + repeat('b', 80) + "cc"); },
       4,
       3,
       {{2, 1, repeat('a', 80)}, {3, 1, repeat('b', 80)}, {4, 1, "cc "}}},
      {"column 80 inside the window moves the cursor on at once, without scrolling",
       21,
       25,
       24,
       1,
       [&](TextScreen& s) { s.write(dashes); },
       25,
       1,
       {{24, 1, dashes}, {21, 1, blank}}},
      {"column 80 on the window's last row scrolls at once",
       0,
       0,
       24,
       1,
       [&](TextScreen& s) { s.write(dashes); },
       24,
       1,
       {{23, 1, dashes}, {24, 1, blank}}},
      {"a line end right after column 80 moves down once more",
       0,
       0,
       3,
       71,
       [](TextScreen& s) { s.writeLine("0123456789"); },
       5,
       1,
       {{3, 71, "0123456789"}, {4, 1, blank}}},
      {"a line end below the window scrolls it and comes back to its last row",
       10,
       19,
       10,
       1,
       [](TextScreen& s) {
         s.write("top");
         s.moveCursor(23, 5);
         s.write("x");  // written where the cursor stands
         // The cursor stands below the window, yet the window scrolls: "top" leaves row 10, while
         // the 'x' on row 23 stays.
         s.endLine();
       },
       19,
       1,
       {{10, 1, "   "}, {23, 5, "x"}, {24, 1, " "}}},
      {"a line end above the window just moves down",
       10,
       19,
       9,
       5,
       [](TextScreen& s) { s.writeLine("label"); },
       10,
       1,
       {{9, 5, "label"}}},
      {"setting the window puts the cursor on its top row",
       0,
       0,
       5,
       7,
       [](TextScreen& s) { s.setWindow(10, 19); },
       10,
       1,
       {}},
      {"moving the cursor never scrolls",
       0,
       0,
       1,
       1,
       [](TextScreen& s) {
         s.write("a");
         // The target is the last cell of the screen, outside the starting window, and the 'a' on
         // row 1 must not move.
         s.moveCursor(25, 80);
       },
       25,
       80,
       {{1, 1, "a"}}},
      {"moving the cursor stays on the screen",
       0,
       0,
       1,
       1,
       [](TextScreen& s) { s.moveCursor(0, 99); },
       1,
       80,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScreen screen;
    if (c.top != 0) screen.setWindow(c.top, c.bottom);
    // Placed after the window is set, because setting it would move the cursor to the window's top
    // row.
    screen.moveCursor(c.row, c.column);
    c.step(screen);
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorColumn(), c.endColumn);
    for (const Shows& shows : c.shows) {
      // Columns count from 1 and string positions from 0. The comparison runs for the length of
      // the expected text, so trailing blanks there are checked too.
      EXPECT_EQ(screen.rowText(shows.row).substr(static_cast<std::size_t>(shows.column - 1),
                                                 shows.text.size()),
                shows.text)
          << "row " << shows.row << " column " << shows.column;
    }
  }
}

TEST(TextScreenTest, AnUpsideDownWindowIsIgnored) {
  TextScreen screen;
  screen.setWindow(10, 19);
  screen.setWindow(19, 10);
  EXPECT_EQ(screen.windowTop(), 10);
  EXPECT_EQ(screen.windowBottom(), 19);
}

TEST(TextScreenTest, EmptyTextWritesAndMovesNothing) {
  TextScreen screen;
  CountingObserver observer;
  screen.setObserver(&observer);
  screen.moveCursor(22, 58);
  // Moving the visible cursor was itself reported, so the count starts again here.
  observer.changes = 0;
  screen.write("");
  EXPECT_EQ(screen.cursorRow(), 22);
  EXPECT_EQ(screen.cursorColumn(), 58);
  EXPECT_EQ(observer.changes, 0);
}

TEST(TextScreenTest, LineEndOnTheLastRowScrollsOnlyTheWindow) {
  TextScreen screen;
  screen.setWindow(1, 25);
  screen.moveCursor(9, 1);
  screen.write("label");
  screen.moveCursor(20, 1);
  screen.write("outside");
  screen.setWindow(10, 19);
  screen.setColors(14, 1);
  for (int line = 0; line < 11; ++line) {
    screen.writeLine("line " + std::to_string(line));
  }
  // Lines 0 and 1 scrolled out of the window; rows 9 and 20 were not touched.
  EXPECT_EQ(screen.rowText(9).substr(0, 5), "label");
  EXPECT_EQ(screen.rowText(20).substr(0, 7), "outside");
  EXPECT_EQ(screen.rowText(10).substr(0, 7), "line 2 ");
  EXPECT_EQ(screen.rowText(18).substr(0, 7), "line 10");
  // The row that came in is blank in the current colours.
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(screen.cell(19, column), (Cell{' ', 0x1E}));
  }
  EXPECT_EQ(screen.cursorRow(), 19);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TextScreenTest, ClearingFillsOnlyTheWindowAndHomesTheCursor) {
  TextScreen screen;
  screen.setWindow(1, 25);
  screen.moveCursor(20, 1);
  screen.write("keep");
  screen.setWindow(21, 25);
  screen.setColors(15, 3);
  // Puts the cursor away from the corner, so that its return there is due to the clearing.
  screen.moveCursor(23, 40);
  screen.clearWindow();
  EXPECT_EQ(screen.cursorRow(), 21);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cell(20, 1), (Cell{'k', 0x07}));
  for (int row = 21; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', 0x3F}));
    }
  }
}

TEST(TextScreenTest, EveryByteIsAGlyphAndTheBellTouchesNoCell) {
  TextScreen screen;
  CountingObserver observer;
  screen.setObserver(&observer);
  // The length is given because the text holds a zero byte, which would otherwise end it after
  // three characters.
  screen.write(std::string("\x07\r\n\0\x7F\xC4", 6));
  const std::uint8_t expected[] = {7, 13, 10, 0, 127, 196};
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(screen.cell(1, column).character, expected[column - 1]);
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 7);
  EXPECT_EQ(observer.bells, 0);

  const int changes = observer.changes;
  screen.beep();
  EXPECT_EQ(observer.bells, 1);
  EXPECT_EQ(observer.changes, changes);
  EXPECT_EQ(screen.cell(1, 7).character, ' ');
}

TEST(TextScreenTest, PutCellWritesOneCellAndNothingElse) {
  TextScreen screen;
  screen.moveCursor(4, 4);
  // The colours come with the call, so neither the current attribute nor the cursor may change.
  screen.putCell(2, 80, 177, 0x00);
  screen.putCell(26, 1, 'x', 0x07);  // off the screen: ignored
  EXPECT_EQ(screen.cell(2, 80), (Cell{177, 0x00}));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 4);
  EXPECT_EQ(screen.currentAttribute(), 0x07);
}

TEST(TextScreenTest, ObserverHearsOfCellChangesAndOfMovesOfAVisibleCursorOnly) {
  TextScreen screen;
  CountingObserver observer;
  screen.setObserver(&observer);
  // The cursor starts out visible, so this move counts as a change, and so does hiding it next.
  screen.moveCursor(2, 2);
  EXPECT_EQ(observer.changes, 1);
  screen.setCursorVisible(false);
  EXPECT_EQ(observer.changes, 2);
  screen.moveCursor(3, 3);
  screen.setWindow(10, 19);
  screen.setColors(1, 2);
  // With the cursor hidden, a move, a new window and new colours alter nothing that can be seen.
  EXPECT_EQ(observer.changes, 2);
  screen.write("x");
  EXPECT_EQ(observer.changes, 3);
  screen.endLine();
  EXPECT_GT(observer.changes, 3);
}

}  // namespace
}  // namespace tessarv::console
