// The painter's frames shown through the console's own calls, for a console
// that does not process escape sequences (Windows before 10, and Wine's,
// which would store the escapes as text and wrap its lines early). The few
// sequences the painter writes are read here: cursor position, colours,
// clearing the window or the rest of a line, carriage return, cursor shown or
// hidden; the rest is UTF-8 text written into the
// cells, which never scrolls the console or moves its window.
#pragma once

#include <windows.h>

#include <string_view>

namespace tessarv::platform {

// `origin` is the console cell that the frames' row 1, column 1 stand for;
// `colours` the attribute the frames set last, carried from one call to the
// next (the console's own text attribute stays as it was: Wine shows cells
// of that attribute in the terminal's default colours). The cursor is the
// console's. Callable from any thread. False when the console refused them.
bool showFramesThroughConsole(HANDLE console, std::string_view frames, COORD origin,
                              WORD& colours) noexcept;

}  // namespace tessarv::platform
