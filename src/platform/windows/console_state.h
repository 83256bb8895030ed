// The console settings that the program changes while it paints: the output
// mode (escape processing), the output code page (UTF-8), the colours and the
// cursor. They are kept process-wide, beside the stop record, because the
// emergency path (a second Ctrl-C, on the control handler's thread) must put
// them back from outside the program's flow.
#pragma once

#include <windows.h>

#include <string_view>

namespace tessarv::platform {

// Readies the console behind `output` for the painter's frames: escape
// processing and UTF-8 where the console has them. False, with nothing
// changed, when `output` is not a console.
bool takeConsole(HANDLE output);

// Shows frames on the taken console: as they are where it processes escapes,
// otherwise through its own calls (see console_frames.h). Callable from any
// thread; does nothing when no console is taken.
void showOnConsole(std::string_view frames) noexcept;

// Puts back what takeConsole changed; does nothing when nothing was changed
// or it was already put back. Callable from any thread.
void restoreConsole() noexcept;

// The emergency path: when the console was taken, its colours and cursor are
// reset below the picture and its settings put back; then the process ends at
// once with `status`.
[[noreturn]] void endAtOnce(int status) noexcept;

}  // namespace tessarv::platform
