// The area scan: every area of FLSEARCH.CTL, two passes over its FILES.BBS,
// the lines of both lists and the progress display.
#pragma once

#include "run/run_state.h"

namespace tessarv::listing {

void scanAreas(run::Run& run);

}  // namespace tessarv::listing
