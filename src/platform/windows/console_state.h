// The console settings that the program changes while it paints: the output
// mode (escape processing), the output code page (UTF-8), the input mode
// (echo and line editing off), the colours and the cursor. They are kept
// process-wide, beside the stop record, because the emergency path (a second
// Ctrl-C, on the control handler's thread, or std::terminate) must put them
// back from outside the program's flow.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/windows/console_calls.h"

namespace tessarv::platform {

// Readies the console behind `output` for the painter's frames: escape
// processing and UTF-8 where the console has them, and the console behind
// `input` (when it is one) without echo and line editing. `reset` is written
// by the emergency path before the settings are put back; at most 64 bytes
// are kept. False, with nothing changed, when `output` is not a console or a
// console is taken already. `calls` reach the console until it is put back.
bool takeConsole(HANDLE output, HANDLE input, std::string_view reset,
                 ConsoleCalls& calls = ConsoleCalls::host());

// Shows frames on the taken console: as they are where it processes escapes,
// otherwise through its own calls (see console_frames.h). Callable from any
// thread; one frame, or one putting back, at a time. False when no console is
// taken or the console refused them.
bool showOnConsole(std::string_view frames) noexcept;

// Puts back what takeConsole changed, and discards the keys typed meanwhile;
// does nothing when nothing was changed or it was already put back. Callable
// from any thread.
void restoreConsole() noexcept;

// The emergency path, from any thread: once the frame being shown (if any)
// is whole, the reset given to takeConsole is shown and the settings put
// back. A frame that the console holds up for more than two seconds is left
// as it is, and then nothing is touched: false.
bool restoreConsoleInEmergency() noexcept;

// restoreConsoleInEmergency, then the process ends at once with `status`.
[[noreturn]] void endAtOnce(int status) noexcept;

}  // namespace tessarv::platform
