// The two operations of the text-mode window toolkit that the program uses.
#pragma once

#include <string_view>

#include "console/text_screen.h"
#include "platform/clock.h"

namespace tessarv::console {

using platform::Clock;

// Draws a framed window straight into the cells (cursor, colours and text
// window untouched). Every cell written gets (background mod 8) * 16 +
// foreground. Draws nothing unless the window lies inside the 80x25 screen.
// Border styles 2 (double) and 3 (double top/bottom, single sides); shadow
// style 0 (none) or 2 (black 177 cells right and below; left out, and
// `shadowStyle` set to 0, when it would leave the screen); caption position 2
// (centred in the top edge, in the style's brackets).
void drawWindow(TextScreen& screen, int topRow, int leftColumn, int rows, int columns,
                int foreground, int background, int borderStyle, int& shadowStyle,
                std::string_view caption, int captionPosition);

// Returns once more than `seconds` have passed on the monotonic clock, or at
// once when a stop signal has come (see interrupt_signal.h). Only mode 1
// exists; the parameter stays because the toolkit's operation takes it.
void timedWait(Clock& clock, float seconds, int mode);

}  // namespace tessarv::console
