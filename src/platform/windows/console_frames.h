// The painter's frames shown through the console's own calls, for a console
// that does not process escape sequences (Windows before 10, and Wine's,
// which would store the escapes as text and wrap its lines early). The few
// sequences the painter writes are read here: cursor position, colours,
// clearing the window or the rest of a line, carriage return, cursor shown or
// hidden; the rest is UTF-8 text written into the cells. Lines wrap as in a
// terminal (a glyph in the last column waits for the next one), and a line
// feed on the bottom row scrolls the console, after which the frames' row 1
// is the window's top row again.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/windows/console_calls.h"

namespace tessarv::platform {

// `origin` is the console cell that the frames' row 1, column 1 stand for,
// moved with the window when the console scrolls;
// `colours` the attribute the frames set last, carried from one call to the
// next (the console's own text attribute stays as it was: Wine shows cells
// of that attribute in the terminal's default colours). The cursor is the
// console's. Callable from any thread. False when the console refused them.
bool showFramesThroughConsole(ConsoleCalls& calls, HANDLE console, std::string_view frames,
                              COORD& origin, WORD& colours) noexcept;

}  // namespace tessarv::platform
