/*
 * Drives the painter that turns changes of a TextScreen into escape sequences, with a fake clock
 * and a fake terminal so that time and output are exact. A change paints at once if enough time
 * has passed since the last frame; otherwise it waits for a later change, a flush or the end.
 * Tests therefore advance the clock before a change they expect to see, and call take() to drain
 * old output before they compare new output. The last tests cover the plain-text dump of the
 * screen and the options read from the environment.
 */
#include "console/terminal_painter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_terminal.h"

namespace tessarv::console {

using platform::Charset;
using platform::TerminalSize;
namespace {

using testing::FakeTerminal;

PainterOptions optionsWith(Charset charset = Charset::Utf8, bool colour = true) {
  PainterOptions options;
  options.charset = charset;
  options.colour = colour;
  return options;
}

// The tests count "H" for cursor positions and "m" for colour escapes, so the text on the screen
// must not hold the letter being counted.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class PainterTest : public ::testing::Test {
 protected:
  // A painter on a terminal of `size` that has shown its first frame of the
  // blank screen; the cursor is hidden so frames hold only cells.
  void startTerminal(PainterOptions options = optionsWith(),
                     TerminalSize size = TerminalSize{25, 80}) {
    // The size and the hidden cursor are set before the painter exists, so that its first frame
    // already uses them.
    terminal.resize(size);
    screen.setCursorVisible(false);
    painter.emplace(screen, clock, terminal, options);
    painter->flush();
    // Drops the first frame, so that a test compares only what its own changes produce.
    terminal.take();
  }
  // Lets the frame interval pass, so the next change paints at once.
  void nextFrameTime() { clock.advance(1.0); }

  testing::FakeClock clock;
  TextScreen screen;
  FakeTerminal terminal;
  // Declared last so that it is destroyed first: its end still writes to the terminal and reads
  // the screen and the clock.
  std::optional<TerminalPainter> painter;
};

TEST_F(PainterTest, FirstFrameClearsAndPaintsEveryCell) {
  screen.setCursorVisible(false);
  screen.putCell(1, 1, 'A', 0x1E);
  TerminalPainter p(screen, clock, terminal, optionsWith());
  p.flush();
  const std::string frame = terminal.take();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Attribute 0x1E is background 1 and foreground 14, sent as 44 and 93; the blank beside it
  // returns to 37;40.
  ASSERT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[93;44mA\x1b[37;40m ", 0), 0u)
      << frame;
  // 2000 glyphs; the terminal is positioned once per row, after column 80.
  EXPECT_EQ(occurrences(frame, "H"), 1u + 25u);  // the home of the clear, then one per row
}

TEST_F(PainterTest, PaintsOnlyChangedCells) {
  startTerminal();
  nextFrameTime();
  screen.putCell(3, 5, 'A', 0x1E);
  // The change itself makes the painter paint, so no flush is needed here.
  EXPECT_EQ(terminal.take(), "\x1b[3;5H\x1b[93;44mA");
  nextFrameTime();
  screen.putCell(3, 6, 'B', 0x1E);  // same colours: no colour escape again
  // The position is sent again although the last glyph left the terminal's cursor there: colours
  // carry over from frame to frame, the position does not.
  EXPECT_EQ(terminal.take(), "\x1b[3;6HB");
  nextFrameTime();
  screen.putCell(3, 6, 'B', 0x1E);  // no change on the screen: nothing to paint
  EXPECT_EQ(terminal.take(), "");
}

TEST_F(PainterTest, RunsOfCellsNeedOnePositionAndTheNextRowItsOwn) {
  startTerminal();
  screen.setWindow(1, 25);
  screen.setColors(7, 0);
  screen.moveCursor(4, 79);
  // Two characters exactly fill the room from column 79; a third would have sent the whole text to
  // row 5.
  screen.write("wx");  // 79 and 80; the cursor moves on to row 5
  screen.write("yz");
  // The clock has not moved since the first frame, so both writes waited and come out together.
  painter->flush();
  // The first frame ended in light grey on black: no colour escape needed.
  EXPECT_EQ(terminal.take(), "\x1b[4;79Hwx\x1b[5;1Hyz");
}

// The low four bits of an attribute are the foreground, the next three the background and the top
// one blinks. DOS and ANSI number blue and red the other way round, and likewise cyan and yellow,
// so the digits cannot be copied across. For 0x4E, background 4 is red and becomes 41, and
// foreground 14 is yellow and becomes 93.
TEST_F(PainterTest, MapsDosColoursOntoAnsiColoursWithoutBlinking) {
  struct Case {
    std::uint8_t attribute;
    const char* escape;
  };
  const Case cases[] = {
      {0x07, "\x1b[37;40m"},  // light grey on black
      {0x10, "\x1b[30;44m"},  // black on blue
      {0x4F, "\x1b[97;41m"},  // bright white on red
      {0x4E, "\x1b[93;41m"},  // yellow on red (the error window's 78)
      {0x3F, "\x1b[97;46m"},  // bright white on cyan
      {0x1A, "\x1b[92;44m"},  // light green on blue
      {0x4B, "\x1b[96;41m"},  // light cyan on red
      {0x62, "\x1b[32;43m"},  // green on brown
      {0x58, "\x1b[90;45m"},  // dark grey on magenta
      {0xCF, "\x1b[97;41m"},  // blink bit: shown as bright white on red, steady
      {0x00, "\x1b[30;40m"},
  };
  startTerminal();
  nextFrameTime();
  // No case uses 0x70, so going back to it between cases forces each case to send its colour
  // escape. Without this, 0x07 would match the colours left by the first frame and send none.
  screen.putCell(1, 1, ' ', 0x70);
  terminal.take();
  for (const Case& c : cases) {
    nextFrameTime();
    screen.putCell(1, 1, 'x', c.attribute);
    EXPECT_EQ(terminal.take(), std::string("\x1b[1;1H") + c.escape + "x") << int(c.attribute);
    nextFrameTime();
    screen.putCell(1, 1, ' ', 0x70);
    terminal.take();
  }
}

TEST_F(PainterTest, WritesGlyphsInTheChosenCharacterSet) {
  struct Case {
    std::uint8_t character;
    std::string utf8;
    std::string ascii;
    std::string raw;
  };
  const Case cases[] = {
      {'A', "A", "A", "A"},
      {205, "\xE2\x95\x90", "=", "\xCD"},  // double line
      {177, "\xE2\x96\x92", "#", "\xB1"},  // shadow
      {196, "\xE2\x94\x80", "-", "\xC4"},  // rule line
      {130, "\xC3\xA9", "e", "\x82"},      // e acute
      {7, "\xE2\x80\xA2", "?", "?"},       // a picture, never a control
      {27, "\xE2\x86\x90", "?", "?"},
      {127, "\xE2\x8C\x82", "?", "?"},
      {0, " ", " ", " "},
  };
  for (const Charset charset : {Charset::Utf8, Charset::Ascii, Charset::Cp437}) {
    screen.putCell(1, 1, ' ', 0x07);
    // The painter refers to the terminal and may write to it when it ends, so it has to go before
    // the terminal is swapped for a new one. On the first pass there is none yet.
    painter.reset();
    FakeTerminal fresh;
    std::swap(terminal, fresh);
    startTerminal(optionsWith(charset));
    for (const Case& c : cases) {
      nextFrameTime();
      screen.putCell(2, 2, c.character, 0x07);
      const std::string& expected = charset == Charset::Utf8    ? c.utf8
                                    : charset == Charset::Ascii ? c.ascii
                                                                : c.raw;
      EXPECT_EQ(terminal.take(), "\x1b[2;2H" + expected)
          << int(c.character) << " in set " << static_cast<int>(charset);
      nextFrameTime();
      // The dot differs from each case, so the next one is a real change of the cell.
      screen.putCell(2, 2, '.', 0x07);
      terminal.take();
    }
    painter->finish();
  }
}

TEST_F(PainterTest, NoColourMeansNoColourEscapes) {
  screen.setCursorVisible(false);
  screen.putCell(1, 1, 'A', 0x4F);
  TerminalPainter p(screen, clock, terminal, optionsWith(Charset::Utf8, false));
  p.flush();
  clock.advance(1);
  screen.putCell(2, 1, 'B', 0x1E);
  p.finish();
  const std::string output = terminal.take();
  // Only the resets at the start and at the end.
  EXPECT_EQ(occurrences(output, "m"), 2u) << output;
  // The glyph follows its position directly, although its attribute differs from the cell painted
  // before.
  EXPECT_NE(output.find("\x1b[2;1HB"), std::string::npos);
}

TEST_F(PainterTest, PaintsAtMostThirtyFramesASecond) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  EXPECT_NE(terminal.take(), "");
  clock.advance(0.01);
  screen.putCell(1, 2, 'b', 0x07);
  clock.advance(0.01);
  screen.putCell(1, 3, 'c', 0x07);
  EXPECT_EQ(terminal.take(), "");  // too soon after the last frame
  // Now 0.04 seconds have passed since the frame with 'a', more than a thirtieth of a second
  // (about 0.033). The change to 'd' starts the frame, and the waiting 'b' and 'c' go out with it
  // as one run.
  clock.advance(0.02);
  screen.putCell(1, 4, 'd', 0x07);
  EXPECT_EQ(terminal.take(), "\x1b[1;2Hbcd");
}

TEST_F(PainterTest, FastChangesAreStillPaintedSoonAfterTheFrameTime) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  terminal.take();
  // The digit differs on each pass, so these are all real changes, made while the clock stands
  // still.
  for (int i = 0; i < 10000; ++i)
    screen.putCell(1, 2, static_cast<std::uint8_t>('0' + i % 10), 0x07);
  EXPECT_EQ(terminal.take(), "");
  clock.advance(0.04);
  // After a burst of changes the painter need not look at the clock for each one, so a single
  // change may not paint even though the time has come. Within this many changes it has to.
  for (int i = 0; i < TerminalPainter::kMaxChangesPerClockRead; ++i) {
    screen.putCell(1, 3, static_cast<std::uint8_t>('0' + i % 10), 0x07);
  }
  EXPECT_NE(terminal.take(), "");
}

TEST_F(PainterTest, FlushPaintsWhatWaited) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  terminal.take();
  screen.putCell(1, 2, 'b', 0x07);
  EXPECT_EQ(terminal.take(), "");
  // A flush does not wait for the frame interval; the second one finds nothing changed and writes
  // nothing.
  painter->flush();
  EXPECT_EQ(terminal.take(), "\x1b[1;2Hb");
  painter->flush();
  EXPECT_EQ(terminal.take(), "");
}

TEST_F(PainterTest, VisibleCursorIsPlacedWhereTheModelHasIt) {
  startTerminal();
  screen.setCursorVisible(true);
  screen.moveCursor(7, 12);
  painter->flush();
  EXPECT_EQ(terminal.take(), "\x1b[7;12H\x1b[?25h");
  nextFrameTime();
  screen.write("x");
  // The cursor is hidden while cells are painted, so it does not jump about, and is then shown at
  // its new place, one column further on.
  EXPECT_EQ(terminal.take(), "\x1b[?25l\x1b[7;12Hx\x1b[7;13H\x1b[?25h");
  nextFrameTime();
  screen.setCursorVisible(false);
  EXPECT_EQ(terminal.take(), "\x1b[?25l");
}

TEST_F(PainterTest, BellRingsAfterThePendingChanges) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  terminal.take();
  screen.putCell(1, 2, 'b', 0x07);
  // No frame time has passed since 'a', so it is the bell that sends the waiting 'b' out ahead of
  // it.
  screen.beep();
  EXPECT_EQ(terminal.take(), "\x1b[1;2Hb\a");
}

TEST_F(PainterTest, ClaimsTheTerminalForTheRunAndLeavesItSaneBelowTheScreen) {
  startTerminal();
  EXPECT_TRUE(terminal.claimed());
  // The painter hands this text over when it claims the terminal; the fake writes it when the
  // program is stopped, a moment at which the painter itself does not act.
  EXPECT_EQ(terminal.reset(), TerminalPainter::kResetSequence);
  screen.putCell(25, 80, 'z', 0x07);
  painter->finish();
  // The waiting cell comes first, then plain colours and a visible cursor. The line end on the
  // last row leaves what is printed next below the picture.
  EXPECT_EQ(terminal.take(), "\x1b[25;80Hz\x1b[0m\x1b[?25h\x1b[25;1H\n");
  EXPECT_EQ(terminal.releases(), 1);
  screen.putCell(1, 1, 'q', 0x07);  // after the end nothing is painted
  painter->flush();
  painter->finish();
  // Destroying the painter would finish it too, so this shows that a second end writes and
  // releases nothing more.
  painter.reset();
  EXPECT_EQ(terminal.take(), "");
  EXPECT_EQ(terminal.releases(), 1);
}

// Writes held back reach the model, and the terminal, when a frame is painted
// and at the end; between frames they are not made.
TEST_F(PainterTest, HeldBackWritesAreMadeForEachFrameAndAtTheEnd) {
  startTerminal();
  int runs = 0;
  char figure = '0';
  // The callback changes the screen while a frame is being made. That must not start another
  // frame, which the count of runs would show.
  screen.holdBack([&] {
    ++runs;
    screen.putCell(2, 1, static_cast<std::uint8_t>(figure), 0x07);
  });
  nextFrameTime();
  figure = '1';
  screen.putCell(1, 1, 'a', 0x07);
  // The held-back write belongs to the same frame as the change that started it.
  EXPECT_EQ(terminal.take(), "\x1b[1;1Ha\x1b[2;1H1");
  figure = '2';
  screen.putCell(1, 1, 'b', 0x07);  // too soon for a frame
  EXPECT_EQ(terminal.take(), "");
  EXPECT_EQ(screen.cell(2, 1).character, '1');
  EXPECT_EQ(runs, 1);
  painter->finish();
  EXPECT_EQ(screen.cell(2, 1).character, '2');
  EXPECT_NE(terminal.take().find("\x1b[2;1H2"), std::string::npos);
  // The screen belongs to the fixture and outlives this body, while the callback refers to local
  // variables, so it is taken out here.
  screen.holdBack({});
}

TEST_F(PainterTest, WithoutATerminalWritesOnlyThePlainScreenAtTheEnd) {
  FakeTerminal file(false);
  {
    TerminalPainter p(screen, clock, file, optionsWith());
    screen.write("Hello \xC4\xC4");
    clock.advance(5);
    screen.beep();
    screen.moveCursor(3, 1);
    screen.write("x");
    p.flush();
    EXPECT_EQ(file.take(), "");
  }  // finished by its end
  // Row 2 is empty, and rows 4 to 25 add one line end each, so the text has 25 lines. The bell
  // leaves no trace in it.
  std::string expected = "Hello \xE2\x94\x80\xE2\x94\x80\n\nx\n";
  for (int row = 4; row <= 25; ++row) expected += "\n";
  EXPECT_EQ(file.take(), expected);
  EXPECT_EQ(file.claims(), 0);
}

TEST_F(PainterTest, QuietPaintsNothingAtAllAndLeavesTheTerminalAlone) {
  for (const bool isTerminal : {true, false}) {
    FakeTerminal output(isTerminal);
    PainterOptions quiet;
    quiet.quiet = true;
    {
      TerminalPainter p(screen, clock, output, quiet);
      screen.write("Hello");
      screen.beep();
      p.flush();
      // The explicit end is followed by the destructor at the brace, so the checks below cover
      // both.
      p.finish();
    }
    EXPECT_EQ(output.writes(), 0) << isTerminal;
    EXPECT_EQ(output.claims(), 0) << isTerminal;
  }
}

TEST_F(PainterTest, BrokenOutputIsGivenUp) {
  startTerminal();
  terminal.breakOutput();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  // Taken after the write that failed: from here on neither a change nor the end may try again.
  const int writes = terminal.writes();
  nextFrameTime();
  screen.putCell(1, 2, 'b', 0x07);
  painter->finish();
  EXPECT_EQ(terminal.writes(), writes);
  EXPECT_EQ(terminal.releases(), 1);  // the modes are given back all the same
}

// A screen with a letter on every row from 2 on, the last row included.
void fillRowsFromTwo(TextScreen& screen) {
  // Row 2 gets 'c' and row 25 gets 'z', so a frame tells which rows it shows. Row 1 stays blank,
  // because text there would rule out the layout that leaves it off.
  for (int row = 2; row <= TextScreen::kRows; ++row) {
    screen.putCell(row, 1, static_cast<std::uint8_t>('a' + row), 0x1E);
  }
}

TEST_F(PainterTest, TwentyFourRowsShowRowsTwoToTwentyFive) {
  fillRowsFromTwo(screen);
  startTerminal(optionsWith(), TerminalSize{24, 80});
  nextFrameTime();
  screen.putCell(25, 2, 'z', 0x1E);
  // In this layout a screen row appears one row higher on the terminal: 25 on 24, and below, the
  // cursor's row 10 on 9.
  EXPECT_EQ(terminal.take(), "\x1b[24;2H\x1b[93;44mz");
  screen.setCursorVisible(true);
  screen.moveCursor(10, 5);
  painter->finish();
  EXPECT_EQ(terminal.take(), "\x1b[9;5H\x1b[?25h\x1b[0m\x1b[?25h\x1b[24;1H\n");
}

TEST_F(PainterTest, TwentyFourRowsFirstFrameStartsWithRowTwo) {
  fillRowsFromTwo(screen);
  terminal.resize(TerminalSize{24, 80});
  screen.setCursorVisible(false);
  TerminalPainter p(screen, clock, terminal, optionsWith());
  p.flush();
  const std::string frame = terminal.take();
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[93;44mc", 0), 0u) << frame;
  EXPECT_NE(frame.find("\x1b[24;1H\x1b[93;44mz"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[25;"), std::string::npos);
  // One home for the clear and one position for each of the 24 rows shown.
  EXPECT_EQ(occurrences(frame, "H"), 1u + 24u);
}

TEST_F(PainterTest, TextOnRowOneTurnsTwentyFourRowsIntoTheStatusLineForGood) {
  screen.startProgressArea("Games");
  startTerminal(optionsWith(), TerminalSize{24, 80});
  nextFrameTime();
  // Row 1 has no place on a terminal of 24 rows, so text there would be lost. The painter clears
  // the picture and changes to the status line instead.
  screen.putCell(1, 40, 'x', 0x1E);
  EXPECT_EQ(terminal.take(),
            "\x1b[0m\x1b[H\x1b[2J\x1b[?25l\r\x1b[K"
            "Area 1: Games | line 0 | ALLFILES 0 | NEWFILES 0");
  nextFrameTime();
  screen.putCell(1, 40, ' ', 0x1E);  // blank again: the status line stays
  // The blank cell leaves the line's text as it was; this new count is what gives the flush
  // something to write.
  screen.countProgressLine();
  painter->flush();
  EXPECT_EQ(terminal.take(), "\r\x1b[KArea 1: Games | line 1 | ALLFILES 0 | NEWFILES 0");
  // A terminal of 25 rows shows everything, row 1 included.
  terminal.resize(TerminalSize{25, 80});
  painter->flush();
  const std::string frame = terminal.take();
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << frame;
  EXPECT_EQ(occurrences(frame, "H"), 1u + 25u);
}

TEST_F(PainterTest, SmallTerminalShowsTheStatusLineThenThePlainScreen) {
  screen.startProgressArea("Utilities and Tools");
  terminal.resize(TerminalSize{20, 60});
  TerminalPainter p(screen, clock, terminal, optionsWith());
  // There is no earlier frame to wait for, so this first change paints at once. The cell itself is
  // not shown, only the line, cut at 60 columns.
  screen.putCell(5, 5, 'x', 0x1E);
  EXPECT_EQ(terminal.take(),
            "\x1b[0m\x1b[H\x1b[2J\x1b[?25l\r\x1b[K"
            "Area 1: Utilities and Tools | line 0 | ALLFILES 0 | NEWFILES");
  // At most ten redraws a second, each only when the line changed.
  screen.countProgressLine();
  clock.advance(0.05);
  screen.countProgressLine();
  EXPECT_EQ(terminal.take(), "");
  clock.advance(0.06);
  screen.setProgressCounters(12, 3);
  EXPECT_EQ(terminal.take(),
            "\r\x1b[KArea 1: Utilities and Tools | line 2 | ALLFILES 12 | NEWFILE");
  clock.advance(0.2);
  // Enough time has passed, but a cell does not alter the line's text, so nothing is sent.
  screen.putCell(6, 6, 'y', 0x1E);
  EXPECT_EQ(terminal.take(), "");
  p.finish();
  // The cells were not visible during the run, so the end wipes the status line and prints the
  // whole screen as text.
  EXPECT_EQ(terminal.take(), "\r\x1b[K\x1b[0m\x1b[?25h" + screenAsText(screen));
  EXPECT_EQ(terminal.releases(), 1);
}

TEST_F(PainterTest, ResizeRepaintsEverythingInTheLayoutTheNewSizeCallsFor) {
  fillRowsFromTwo(screen);
  startTerminal();
  // The yardstick for the rest of the test: later changes back to the full layout must give
  // exactly these bytes, whatever was shown in between.
  const std::string fullFrame = [&] {
    terminal.resize(TerminalSize{25, 80});  // the same size: still a whole new frame
    painter->flush();
    return terminal.take();
  }();
  EXPECT_EQ(fullFrame.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(occurrences(fullFrame, "H"), 1u + 25u);

  terminal.resize(TerminalSize{20, 70});
  painter->flush();
  EXPECT_EQ(terminal.take(),
            "\x1b[0m\x1b[H\x1b[2J\x1b[?25l\r\x1b[KArea 0 | line 0 | ALLFILES 0 | NEWFILES 0");
  // The layout stays the same, but the new width calls for a clear and a shorter cut: 30 places
  // end just after the bar.
  terminal.resize(TerminalSize{20, 30});
  painter->flush();
  EXPECT_EQ(terminal.take(), "\x1b[0m\x1b[H\x1b[2J\x1b[?25l\r\x1b[KArea 0 | line 0 | ALLFILES 0 |");

  // More than 80 columns are no obstacle; the row count alone selects the shifted layout here.
  terminal.resize(TerminalSize{24, 100});
  painter->flush();
  const std::string shifted = terminal.take();
  EXPECT_EQ(shifted.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[93;44mc", 0), 0u) << shifted;
  terminal.resize(TerminalSize{25, 80});
  painter->flush();
  EXPECT_EQ(terminal.take(), fullFrame);
  // A terminal that cannot tell its size gets the whole screen.
  terminal.resize(std::nullopt);
  painter->flush();
  EXPECT_EQ(terminal.take(), fullFrame);
}

TEST_F(PainterTest, ReturnFromAStopRepaintsEverything) {
  fillRowsFromTwo(screen);
  startTerminal();
  // Other programs may have written to the terminal during the stop, so the painter can no longer
  // rely on what it last painted. The output is taken twice to keep the reset apart from the new
  // frame.
  terminal.stopAndContinue();
  const std::string reset = terminal.take();
  painter->flush();
  const std::string frame = terminal.take();
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << frame;
  EXPECT_EQ(occurrences(frame, "H"), 1u + 25u);
  EXPECT_EQ(reset, TerminalPainter::kResetSequence);
}

TEST_F(PainterTest, ResizeJustBeforeTheEndClearsThePictureBeforeThePlainScreen) {
  startTerminal();
  terminal.resize(TerminalSize{20, 60});
  painter->finish();
  // The old picture is cleared, but no status line is drawn for the new size, since the plain
  // screen follows at once.
  EXPECT_EQ(terminal.take(), "\x1b[0m\x1b[H\x1b[2J\x1b[?25h" + screenAsText(screen));
}

TEST(ScreenAsTextTest, TwentyFiveLinesWithoutTrailingBlanks) {
  TextScreen screen;
  screen.setWindow(1, 25);
  screen.moveCursor(1, 1);
  screen.write("  lead and trail  ");
  // A glyph in column 80 keeps the 79 blanks before it: only blanks at the end of a row are
  // dropped.
  screen.putCell(2, 80, 186, 0x4F);
  // Character 0 counts as a blank: before the 'y' it becomes a space, and after it it is dropped.
  screen.putCell(3, 1, 0, 0x07);
  screen.putCell(3, 2, 'y', 0x07);
  screen.putCell(3, 3, 0, 0x07);
  screen.putCell(25, 1, 255, 0x07);  // no-break space is a glyph, not a blank
  std::string expected = "  lead and trail\n" + std::string(79, ' ') + "\xE2\x95\x91\n" + " y\n";
  for (int row = 4; row <= 24; ++row) expected += "\n";
  EXPECT_EQ(screenAsText(screen), expected + "\xC2\xA0\n");
  std::string ascii = "  lead and trail\n" + std::string(79, ' ') + "|\n" + " y\n";
  for (int row = 4; row <= 24; ++row) ascii += "\n";
  // Byte 255 has no ASCII counterpart and becomes a question mark, so its row is still not empty.
  EXPECT_EQ(screenAsText(screen, Charset::Ascii), ascii + "?\n");
}

// Sets environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
 public:
  // Create the guard before the first change to the variables, since it saves what it finds at
  // that moment. The values are copied because a later setenv may invalidate the pointer from
  // getenv.
  explicit EnvironmentGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
  }
  ~EnvironmentGuard() {
    for (const auto& s : saved_) {
      if (s.present) {
        setenv(s.name.c_str(), s.value.c_str(), 1);
      } else {
        unsetenv(s.name.c_str());
      }
    }
  }
  // A copy would put the old values back a second time, at the end of its own life.
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  struct Saved {
    std::string name;
    // Tells a variable that was unset from one that was set to nothing, so that each is put back
    // as it was.
    bool present;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// A null value removes the variable, while an empty string sets it to nothing; the table below has
// a case for each.
void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(PainterOptionsTest, CharsetFromTheVariableElseTheTerminalElseUtf8) {
  EnvironmentGuard guard({"TESSARV_CHARSET", "NO_COLOR"});
  unsetenv("NO_COLOR");
  struct Case {
    const char* variable;
    bool isTerminal;
    Charset expected;
  };
  // Names match in either case, and UTF-8 with or without its hyphen.
  const Case cases[] = {
      {nullptr, true, Charset::Ascii},  // the terminal's own set
      {nullptr, false, Charset::Utf8},  // a log file
      {"", false, Charset::Utf8},       {"cp437", true, Charset::Cp437},
      {"CP437", false, Charset::Cp437}, {"utf-8", true, Charset::Utf8},
      {"UTF8", true, Charset::Utf8},    {"ascii", false, Charset::Ascii},
      {"latin1", true, Charset::Ascii},  // not a set of ours: not looked at
      {"latin1", false, Charset::Utf8},
  };
  for (const Case& c : cases) {
    setOrUnset("TESSARV_CHARSET", c.variable);
    // The fake reports ASCII even when it stands for a file, so a file that yields UTF-8 proves
    // that its own set was not used.
    const FakeTerminal terminal(c.isTerminal, Charset::Ascii);
    const PainterOptions options = painterOptionsFor(terminal);
    EXPECT_EQ(options.charset, c.expected)
        << (c.variable ? c.variable : "unset") << (c.isTerminal ? " on a terminal" : " to a file");
    EXPECT_TRUE(options.colour);
    EXPECT_FALSE(options.quiet);
    // The rejected name is kept as it was written, apart from the set chosen in its place;
    // recognised, empty and unset values leave it empty.
    EXPECT_EQ(options.unknownCharset,
              c.variable != nullptr && std::string(c.variable) == "latin1" ? "latin1" : "");
  }
  const FakeTerminal terminal;
  setenv("NO_COLOR", "1", 1);
  EXPECT_FALSE(painterOptionsFor(terminal).colour);
  setenv("NO_COLOR", "", 1);  // empty counts as not set
  EXPECT_TRUE(painterOptionsFor(terminal).colour);
}

}  // namespace
}  // namespace tessarv::console
