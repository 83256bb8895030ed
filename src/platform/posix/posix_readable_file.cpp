#include "platform/posix/posix_readable_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

HostStatus readDescriptor(const Descriptor& fd, char* buffer, std::size_t capacity,
                          std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, capacity);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return HostStatus::Ok;
    }
    if (errno != EINTR) return statusFromErrno(errno, HostRequest::Transfer);
  }
}

}  // namespace tessarv::platform
