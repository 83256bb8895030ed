// The console settings that the program changes while it paints: VT
// processing of the output (escape sequences) and the output code page
// (UTF-8). They are kept process-wide, beside the stop record, because the
// emergency path (a second Ctrl-C, on the control handler's thread) must put
// them back from outside the program's flow.
#pragma once

#include <windows.h>

namespace tessarv::platform {

// Switches the console behind `output` to VT processing and UTF-8. False,
// with nothing changed, when `output` is not a console or cannot process
// escapes.
bool takeConsole(HANDLE output);

// Puts back what takeConsole changed; does nothing when nothing was changed
// or it was already put back. Callable from any thread.
void restoreConsole() noexcept;

// The emergency path: when the console was taken, its attributes and cursor
// are reset and its settings put back; then the process ends at once with
// `status`.
[[noreturn]] void endAtOnce(int status) noexcept;

}  // namespace tessarv::platform
