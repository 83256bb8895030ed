// The run's own lock against a second run writing the same lists: a hidden
// file, ".tessarv.lock", in the directory where the lists are named, locked
// with the host's advisory whole-file lock for as long as the run lasts. The
// file stays; the lock goes with the process, however it ends. Where the file
// cannot be made (a directory the run may not write), the directory itself is
// locked the same way.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

// Takes the lock of `directory` without waiting (see FileSystem::lockRun).
// Failures: Locked (another run holds it); any other status when the lock
// file cannot be made or opened, or the file system keeps no locks: the run
// goes on without it.
HostStatus lockRunDirectory(const std::string& directory, SystemCalls& calls,
                            std::unique_ptr<RunLock>& out);

}  // namespace tessarv::platform
