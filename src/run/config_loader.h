// Reads the six-line TESSARV.CFG of the current directory into the run's
// ListConfig and decides configMissing.
#pragma once

#include "core/run_state.h"

namespace tessarv::run {

// Line by line: header file for ALLFILES.LST, header file for NEWFILES.LST,
// area header template or "<Default>", counter bracket style "1" to "4", age
// limit in days, directory of FLSEARCH.CTL. A missing file is reported on the
// screen (beep, error window, a ten-second wait; nothing in a quiet run); an
// invalid style line sets configMissing. A day count outside 16 bits or a
// TESSARV.CFG that is a directory ends the run (RunEnded).
void loadConfig(core::Run& run);

}  // namespace tessarv::run
