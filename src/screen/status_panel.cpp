/*
 * Rewrites the panel's numbers in place: the window is moved to the panel, the counters are
 * written and passed on to the screen, and the window goes back to rows 10 to 19.
 */
#include "screen/status_panel.h"

#include <string>

#include "util/number_text.h"

namespace tessarv::screen {

namespace {

void writeCounter(console::TextScreen& screen, int row, int column, float value) {
  // Number texts fit the string's inner buffer, so this allocates nothing.
  std::string text = util::numberText(value);
  // Covers the last character of a text one longer.
  text += ' ';
  screen.moveCursor(row, column);
  screen.write(text);
}

}  // namespace

void refreshCounters(console::TextScreen& screen, const core::RunCounters& counters) {
  screen.setWindow(21, 25);
  screen.setColors(15, 3);
  writeCounter(screen, 22, 19, counters.listedAll);
  writeCounter(screen, 23, 19, counters.listedNew);
  writeCounter(screen, 23, 57, counters.missingFiles);
  screen.setProgressCounters(counters.listedAll, counters.listedNew);
  screen.setWindow(10, 19);
}

}  // namespace tessarv::screen
