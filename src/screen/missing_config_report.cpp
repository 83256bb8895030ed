/*
 * Holds an error notice on the screen for a timed wait on the caller's clock, and returns with the
 * cursor still hidden and the notice's colours set.
 */
#include "screen/missing_config_report.h"

#include "console/window_toolkit.h"

namespace tessarv::screen {

void reportMissingConfig(console::TextScreen& screen, platform::Clock& clock) {
  screen.beep();
  int shadowStyle = 0;
  console::drawWindow(screen, 6, 15, 14, 50, 30, 3, 2, shadowStyle, "E R R O R", 2);
  screen.setColors(15, 0);
  screen.moveCursor(10, 22);
  screen.setCursorVisible(false);
  screen.writeLine("There is no Configuration available");
  console::timedWait(clock, 10.0F, 1);
}

}  // namespace tessarv::screen
