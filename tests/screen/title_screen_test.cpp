/*
 * Compares the title screen, cell by cell, with a picture the test paints itself on an 80 by 25
 * grid. The helpers paint in layers, so their calls must follow the order in which the windows
 * cover each other: the prepared background, the error window if there is one, the title window,
 * then the panel. Line characters are given as code page 437 bytes, such as 0xD5 for a corner.
 */
#include "screen/title_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/missing_config_report.h"
#include "screen/run_screen.h"
#include "support/fake_clock.h"

namespace tessarv::screen {
namespace {

using Cell = console::TextScreen::Cell;

// The screen as the test expects it, painted by hand.
class Paper {
 public:
  // Starts as light grey on black, which is what row 25 keeps until the panel is painted over it.
  Paper() {
    for (auto& row : cells_) row.fill(Cell{' ', 0x07});
  }
  // Rows and columns count from 1, as on the screen. The text must end by column 80, as nothing
  // wraps here.
  void text(int row, int column, std::string_view text, std::uint8_t attribute) {
    // The cast keeps line characters such as 0xD5 at 213 where plain char is signed.
    for (const char c : text)
      cells_[row - 1][column++ - 1] = Cell{static_cast<std::uint8_t>(c), attribute};
  }
  void repeat(int row, int fromColumn, int toColumn, std::uint8_t character,
              std::uint8_t attribute) {
    for (int column = fromColumn; column <= toColumn; ++column) {
      cells_[row - 1][column - 1] = Cell{character, attribute};
    }
  }
  void block(int fromRow, int toRow, int fromColumn, int toColumn, std::uint8_t character,
             std::uint8_t attribute) {
    for (int row = fromRow; row <= toRow; ++row)
      repeat(row, fromColumn, toColumn, character, attribute);
  }
  const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }

 private:
  std::array<std::array<Cell, 80>, 25> cells_;
};

void expectScreenIs(const console::TextScreen& screen, const Paper& paper) {
  // The comparison stops after ten differences, so one shifted line does not flood the output with
  // up to 2000 failures.
  int mismatches = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& got = screen.cell(row, column);
      const Cell& want = paper.at(row, column);
      if (got == want) continue;
      // The int conversions print numbers; a std::uint8_t would be streamed as a character.
      ADD_FAILURE() << "row " << row << " column " << column << ": character " << int(got.character)
                    << " attribute " << int(got.attribute) << ", expected character "
                    << int(want.character) << " attribute " << int(want.attribute);
      if (++mismatches == 10) return;
    }
  }
}

constexpr std::uint8_t kFrame = 0x4F;  // bright white on red
constexpr std::uint8_t kPanel = 0x3F;  // bright white on cyan
constexpr std::uint8_t kShadow = 0x00;

// What prepareScreen leaves: rows 1-24 black on blue, row 25 as it was.
Paper preparedPaper() {
  Paper paper;
  paper.block(1, 24, 1, 80, ' ', 0x10);
  return paper;
}

void paintTitleWindow(Paper& paper) {
  paper.text(2, 2, "\xD5", kFrame);
  paper.repeat(2, 3, 50, 205, kFrame);
  // The caption's 16 characters replace columns 19 to 34 of the edge, which leaves 16 line
  // characters on each side.
  paper.text(2, 19, "\xB5 Tessarvolane \xC6", kFrame);
  paper.text(2, 51, "\xB8", kFrame);
  for (int row = 3; row <= 5; ++row) {
    paper.text(row, 2, "\xB3", kFrame);
    paper.repeat(row, 3, 50, ' ', 0x47);
    paper.text(row, 51, "\xB3", kFrame);
  }
  paper.text(6, 2, "\xD4", kFrame);
  paper.repeat(6, 3, 50, 205, kFrame);
  paper.text(6, 51, "\xBE", kFrame);
  // The shadow is the window moved one row down and two columns right, rows 3 to 7 and columns 4
  // to 53, where the window does not cover it.
  paper.block(3, 6, 52, 53, 177, kShadow);
  paper.repeat(7, 4, 53, 177, kShadow);
  paper.text(3, 21, "Version 1.0", 0x4A);
  paper.text(kCopyrightRow, kCopyrightColumn, copyrightText, 0x47);
  paper.text(5, 4, supportContactText, 0x4B);
}

void paintPanel(Paper& paper, std::string_view templateName) {
  paper.block(21, 25, 1, 80, ' ', kPanel);
  paper.text(22, 2, "Total All Files :", kPanel);
  paper.text(22, 19, " 0 ", kPanel);
  paper.text(23, 2, "Total New Files :", kPanel);
  paper.text(23, 19, " 0 ", kPanel);
  paper.text(22, 40, "Sub Header Used :", kPanel);
  // Columns 58 to 80 give a name 23 characters of room.
  paper.text(22, 58, templateName, kPanel);
  paper.text(23, 40, "BBS Files Del   :", kPanel);
  paper.text(23, 57, " 0 ", kPanel);
  paper.repeat(24, 1, 80, 196, kPanel);
}

class TitleScreenTest : public ::testing::Test {
 protected:
  console::TextScreen screen;
  core::ListConfig config;
};

TEST_F(TitleScreenTest, DrawsTitleWindowShadowCaptionAndPanel) {
  prepareScreen(screen);
  config.areaHeaderTemplate = "<Default>";
  showTitleScreen(screen, config);

  Paper paper = preparedPaper();
  paintTitleWindow(paper);
  paintPanel(paper, "<Default>");
  expectScreenIs(screen, paper);

  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 3);
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(TitleScreenTest, DrawsOverTheMissingConfigurationWindow) {
  prepareScreen(screen);
  testing::FakeClock clock;
  screen::reportMissingConfig(screen, clock);
  // The expected panel below is painted with an empty name, which relies on this.
  ASSERT_TRUE(config.areaHeaderTemplate.empty());

  showTitleScreen(screen, config);

  Paper paper = preparedPaper();
  // 78 is 0x4E, yellow on red.
  constexpr std::uint8_t kError = 78;
  paper.text(6, 15, "\xC9", kError);
  paper.repeat(6, 16, 63, 205, kError);
  paper.text(6, 34, "\xB5 E R R O R \xC6", kError);
  paper.text(6, 64, "\xBB", kError);
  for (int row = 7; row <= 18; ++row) {
    paper.text(row, 15, "\xBA", kError);
    paper.repeat(row, 16, 63, ' ', kError);
    paper.text(row, 64, "\xBA", kError);
  }
  paper.text(19, 15, "\xC8", kError);
  paper.repeat(19, 16, 63, 205, kError);
  paper.text(19, 64, "\xBC", kError);
  paper.text(10, 22, "There is no Configuration available", 0x0F);
  // Painted after the error window, whose top edge then shows only in columns 54 to 64 of row 6.
  paintTitleWindow(paper);
  paintPanel(paper, "");
  expectScreenIs(screen, paper);

  // The error caption lies under the title window's bottom edge.
  EXPECT_EQ(screen.rowText(6).find('\xB5'), std::string::npos);
}

TEST_F(TitleScreenTest, TemplateNameThatFillsTheRoomStaysOnItsRow) {
  prepareScreen(screen);
  const std::string name(23, 'N');
  config.areaHeaderTemplate = name;
  showTitleScreen(screen, config);
  EXPECT_EQ(screen.rowText(22).substr(57), name);
  EXPECT_EQ(screen.rowText(23).substr(0, 21), " Total New Files : 0 ");
}

TEST_F(TitleScreenTest, LongTemplateNameMovesToTheNextRowUnderTheLaterLabel) {
  prepareScreen(screen);
  const std::string name = "TEMPLATE.TXT_WITH_A_LONG_TAIL";  // 29 characters
  config.areaHeaderTemplate = name;
  showTitleScreen(screen, config);

  Paper paper = preparedPaper();
  paintTitleWindow(paper);
  paintPanel(paper, "");
  paper.repeat(23, 1, 39, ' ', kPanel);
  // Six characters too long for the room, the name starts at column 1 and covers the new-files
  // label in columns 2 to 18 and its 0 in 19 to 21.
  paper.text(23, 1, name, kPanel);
  paper.text(23, 40, "BBS Files Del   :", kPanel);
  paper.text(23, 57, " 0 ", kPanel);
  expectScreenIs(screen, paper);
}

}  // namespace
}  // namespace tessarv::screen
