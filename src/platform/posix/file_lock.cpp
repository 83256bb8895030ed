/*
 * Asks flock for a lock without blocking, repeats the call when a signal interrupts it, and counts
 * errors that mean locking is unavailable as Ok; other errors become a status.
 */
#include "platform/posix/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

HostStatus lockFile(SystemCalls& calls, int fd, int operation) {
  while (calls.flock(fd, operation | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
        error == EBADF) {
      return HostStatus::Ok;
    }
    return statusFromErrno(error, HostRequest::Lock);
  }
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
