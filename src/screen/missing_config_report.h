// The report of a missing TESSARV.CFG: the beep, the error window, its
// message, and the ten-second wait.
#pragma once

#include "platform/clock.h"
#include "platform/text_screen.h"

namespace tessarv::screen {

void reportMissingConfig(platform::TextScreen& screen, platform::Clock& clock);

}  // namespace tessarv::screen
