// The report of a missing TESSARV.CFG: the beep, the error window, its
// message, and the ten-second wait.
#pragma once

#include "console/text_screen.h"
#include "platform/clock.h"

namespace tessarv::screen {

void reportMissingConfig(console::TextScreen& screen, platform::Clock& clock);

}  // namespace tessarv::screen
