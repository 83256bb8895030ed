// The host's advisory whole-file locks, which stand in for DOS file sharing.
#pragma once

#include "platform/file_system.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

// Takes a whole-file lock (`operation` LOCK_SH or LOCK_EX) without waiting; a
// lock held by another program refuses it (Locked). A file system that keeps
// no locks (or refuses an exclusive lock on a file open for reading, as NFS
// does) lets the file open unlocked rather than not at all.
HostStatus lockFile(SystemCalls& calls, int fd, int operation);

}  // namespace tessarv::platform
