/*
 * Carries out reading, rewinding, lock sharing and path display for an open file as free functions
 * that HostReadableFile is instantiated with. The descriptor's file offset links them: a rewind
 * decides where the next read starts.
 */
#include "platform/posix/posix_readable_file.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/posix/file_lock.h"
#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

std::string shownHostPath(const ReadDescriptor&, const std::string& hostPath) {
  // The empty test comes first because front() needs a character.
  if (hostPath.empty() || hostPath.front() == '/') return hostPath;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return hostPath;
  std::string shown = cwd;
  // In the root directory "/" plus "a.txt" gives "/a.txt", not "//a.txt".
  if (shown.back() != '/') shown += '/';
  shown += hostPath;
  return shown;
}

HostStatus readDescriptor(const ReadDescriptor& file, char* buffer, std::size_t capacity,
                          std::size_t& got, std::string& why) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(file.fd.get(), buffer, capacity);
    // Zero, the end of the file, is also Ok, with `got` 0.
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return HostStatus::Ok;
    }
    if (errno != EINTR) {
      why = std::strerror(errno);
      return statusFromErrno(errno, HostRequest::Transfer);
    }
  }
}

HostStatus rewindDescriptor(const ReadDescriptor& file, std::string& why) {
  if (::lseek(file.fd.get(), 0, SEEK_SET) == 0) return HostStatus::Ok;
  why = std::strerror(errno);
  return statusFromErrno(errno, HostRequest::Transfer);
}

HostStatus shareDescriptor(const ReadDescriptor& file, std::string& why) {
  // Cleared so that an earlier call's error is not reported as this one's; a refusal that sets no
  // number leaves `why` untouched.
  errno = 0;
  const HostStatus status = lockFile(*file.calls, file.fd.get(), LOCK_SH);
  if (status != HostStatus::Ok && errno != 0) why = std::strerror(errno);
  return status;
}

}  // namespace tessarv::platform
