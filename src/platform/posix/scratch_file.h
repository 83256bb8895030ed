// The POSIX host's scratch file: made in $TMPDIR (or /tmp) with O_TMPFILE,
// so that it never has a name; where the file system cannot do that, made
// by mkstemp and unlinked at once.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace tessarv::platform {

HostStatus openPosixScratch(std::unique_ptr<ScratchFile>& out);

}  // namespace tessarv::platform
