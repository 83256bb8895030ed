#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>

namespace tessarv::platform {

int SystemCalls::fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}

int SystemCalls::fstat(int fd, struct stat* status) {
  return ::fstat(fd, status);
}

int SystemCalls::flock(int fd, int operation) {
  return ::flock(fd, operation);
}

SystemCalls& SystemCalls::host() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tessarv::platform
