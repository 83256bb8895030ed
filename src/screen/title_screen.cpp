/*
 * Paints the parts of the screen that stay put during a run, from top to bottom: first the framed
 * title and its three text rows, then the panel on rows 21 to 25. The zeros stand exactly where
 * refreshCounters later writes, so both must move together. The whole screen is the text window
 * again on return.
 */
#include "screen/title_screen.h"

#include <string>

#include "console/window_toolkit.h"
#include "util/number_text.h"

namespace tessarv::screen {

namespace {

constexpr int kLightGrey = 7;
constexpr int kRed = 4;
constexpr int kCyan = 3;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kBrightWhite = 15;
constexpr char kRuleCharacter = static_cast<char>(196);

// Same form as the later counter updates: zero gives a blank, "0" and a blank.
std::string counterText(float value) {
  std::string text = util::numberText(value);
  text += ' ';
  return text;
}

}  // namespace

void showTitleScreen(console::TextScreen& screen, const core::ListConfig& config) {
  screen.moveCursor(1, 1);

  int shadowStyle = 2;
  console::drawWindow(screen, 2, 2, 5, 50, kBrightWhite, kRed, 3, shadowStyle, "Tessarvolane", 2);

  screen.setColors(kLightGrey, kRed);
  for (int row = 3; row <= 5; ++row) {
    screen.moveCursor(row, 3);
    // Covers columns 3 to 50 before the texts go on top.
    screen.write(std::string(48, ' '));
  }

  screen.setColors(kLightGreen, kRed);
  screen.moveCursor(3, 21);
  screen.writeLine("Version 1.0");

  screen.setForeground(kLightCyan);
  screen.moveCursor(5, 4);
  screen.writeLine(supportContactText);

  screen.setColors(kLightGrey, kRed);
  screen.moveCursor(kCopyrightRow, kCopyrightColumn);
  screen.writeLine(copyrightText);

  // The status panel.
  screen.setWindow(21, 25);
  screen.setColors(kBrightWhite, kCyan);
  screen.clearWindow();

  const std::string zero = counterText(0.0f);
  screen.moveCursor(22, 2);
  screen.write("Total All Files :");
  screen.moveCursor(22, 19);
  screen.write(zero);

  screen.moveCursor(23, 2);
  screen.write("Total New Files :");
  screen.moveCursor(23, 19);
  screen.write(zero);

  screen.moveCursor(22, 40);
  screen.write("Sub Header Used :");
  screen.moveCursor(22, 58);
  // Column 58, not 57 as for the counter below: number text brings its own leading blank, so both
  // values line up.
  screen.write(config.areaHeaderTemplate);

  screen.moveCursor(23, 40);
  screen.write("BBS Files Del   :");
  screen.moveCursor(23, 57);
  screen.write(zero);

  screen.moveCursor(24, 1);
  screen.write(std::string(80, kRuleCharacter));

  screen.setWindow(1, 25);
}

}  // namespace tessarv::screen
