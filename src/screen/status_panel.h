// The run counters in the status panel, rewritten while the scan works.
#pragma once

#include "core/run_state.h"

namespace tessarv::screen {

// Writes listedAll (row 22, column 19), listedNew (row 23, column 19) and
// missingFiles (row 23, column 57) as number text and one blank, bright
// white on cyan; leaves the text window on rows 10 to 19 (cursor on row 10,
// column 1) and the colours bright white on cyan.
void refreshCounters(console::TextScreen& screen, const core::RunCounters& counters);

}  // namespace tessarv::screen
