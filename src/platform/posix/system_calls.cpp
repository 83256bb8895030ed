#include "platform/posix/system_calls.h"

#include <fcntl.h>

namespace tessarv::platform {

int SystemCalls::fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}

SystemCalls& SystemCalls::host() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tessarv::platform
