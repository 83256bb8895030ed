// The area scan: every area of FLSEARCH.CTL, two passes over its FILES.BBS,
// the lines of both lists and the progress display.
#pragma once

#include "core/run_state.h"

namespace tessarv::run {

void scanAreas(core::Run& run);

}  // namespace tessarv::run
