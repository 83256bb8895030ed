#include "platform/posix/posix_readable_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

PosixReadableFile::~PosixReadableFile() {
  ::close(fd_);
}

HostStatus PosixReadableFile::read(char* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return HostStatus::Ok;
    }
    if (errno != EINTR) {
      reason_ = {std::strerror(errno), hostPath_};
      return statusFromErrno(errno, HostRequest::Transfer);
    }
  }
}

}  // namespace tessarv::platform
