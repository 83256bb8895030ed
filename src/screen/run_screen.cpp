/*
 * Sends the screen short fixed sequences of commands and keeps no state, so the caller decides
 * when each step runs.
 */
#include "screen/run_screen.h"

namespace tessarv::screen {

void prepareScreen(console::TextScreen& screen) {
  screen.setColors(0, 1);
  screen.clearWindow();
  screen.moveCursor(1, 1);
  screen.setCursorVisible(false);
}

void writeColumnLabels(console::TextScreen& screen) {
  screen.setColors(10, 1);
  screen.moveCursor(9, 5);
  screen.write("Processing");
  screen.write(" ");
  screen.write("Directory:");
  screen.moveCursor(9, 45);
  screen.write("Line #");
}

void finishScreen(console::TextScreen& screen) {
  // Widened first, so that row 25 lies inside the window.
  screen.setWindow(1, 25);
  screen.moveCursor(25, 1);
}

}  // namespace tessarv::screen
