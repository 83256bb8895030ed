// The Windows host's scratch file: made in the user's folder for temporary
// files with FILE_FLAG_DELETE_ON_CLOSE, so that Windows removes it when its
// handle is closed, also when the run is killed.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace tessarv::platform {

HostStatus openWindowsScratch(std::unique_ptr<ScratchFile>& out);

}  // namespace tessarv::platform
