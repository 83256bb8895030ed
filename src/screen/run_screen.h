// The run's own steps on the screen around the title screen and the scan.
#pragma once

#include "console/text_screen.h"

namespace tessarv::screen {

// Black on blue, the text window (rows 1 to 24 at start) cleared, cursor on
// row 1, column 1, hidden. Row 25 keeps what it showed.
void prepareScreen(console::TextScreen& screen);

// The progress display's column labels on row 9, light green on blue:
// "Processing Directory:" from column 5 and "Line #" from column 45.
void writeColumnLabels(console::TextScreen& screen);

// The end of the run: text window rows 1 to 25, cursor on row 25, column 1.
void finishScreen(console::TextScreen& screen);

}  // namespace tessarv::screen
