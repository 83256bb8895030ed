// What the Windows host's other parts take from its stop requests.
#pragma once

namespace tessarv::platform {

// Sleeps for about `seconds` (a positive number), or less when a stop request
// comes meanwhile. True when the whole time was slept.
bool sleepUnlessStopped(double seconds);

}  // namespace tessarv::platform
