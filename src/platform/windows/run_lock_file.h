// The run's own lock against a second run writing the same lists: a hidden
// file, ".tessarv.lock", in the folder where the lists are named, held open
// with no sharing for as long as the run lasts. The file stays; the hold goes
// with the process, however it ends. Where the file cannot be made (a folder
// the run may not write), a named mutex derived from the folder's full path
// stands for it.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// Takes the lock of the host folder `folder` (empty: the current one) without
// waiting (see FileSystem::lockRun). Failures: Locked (another run holds it);
// any other status when the lock file cannot be made or opened: the run goes
// on without it.
HostStatus lockRunFolder(const std::wstring& folder, std::unique_ptr<RunLock>& out);

}  // namespace tessarv::platform
