#include "platform/process_start.h"

namespace tessarv::platform {

// Windows hands a process without a console or a redirection no standard
// handle at all, never a slot that a file opened later would take, and it
// has neither a file-size signal nor a broken-pipe signal.
void prepareProcess() {}

}  // namespace tessarv::platform
