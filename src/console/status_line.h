// The one line that a terminal too small for the 80x25 screen shows instead
// of it, for example
//   Area 3: Utilities and Tools | line 1204 | ALLFILES 5120 | NEWFILES 96
// the area description cut to 40 characters as on the screen's progress line.
#pragma once

#include <string>

#include "console/run_progress.h"
#include "platform/charset.h"

namespace tessarv::console {

using platform::Charset;

// At most `width` glyphs (none for a width below 1), each one column wide.
std::string statusLineText(const RunProgress& progress, int width, Charset charset);

}  // namespace tessarv::console
