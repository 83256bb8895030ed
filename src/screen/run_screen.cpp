#include "screen/run_screen.h"

namespace tessarv::screen {

void prepareScreen(core::Run& run) {
  platform::TextScreen& screen = run.screen();
  screen.setColors(0, 1);
  screen.clearWindow();
  screen.moveCursor(1, 1);
  screen.setCursorVisible(false);
}

void writeColumnLabels(core::Run& run) {
  platform::TextScreen& screen = run.screen();
  screen.setColors(10, 1);
  screen.moveCursor(9, 5);
  screen.write("Processing");
  screen.write(" ");
  screen.write("Directory:");
  screen.moveCursor(9, 45);
  screen.write("Line #");
}

void finishScreen(core::Run& run) {
  platform::TextScreen& screen = run.screen();
  screen.setWindow(1, 25);
  screen.moveCursor(25, 1);
}

}  // namespace tessarv::screen
