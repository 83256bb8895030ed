#include "platform/posix/run_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/descriptor.h"
#include "platform/posix/host_path_resolver.h"
#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

namespace {

constexpr const char* kLockName = ".tessarv.lock";

class PosixRunLock final : public RunLock {
 public:
  explicit PosixRunLock(Descriptor fd) : fd_(std::move(fd)) {}

 private:
  Descriptor fd_;  // the lock goes when it is closed
};

// Takes the advisory lock on `fd` without waiting.
HostStatus lockDescriptor(Descriptor fd, SystemCalls& calls, std::unique_ptr<RunLock>& out) {
  while (calls.flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Only another holder refuses; a file system without locks is no lock.
    return errno == EWOULDBLOCK ? HostStatus::Locked : HostStatus::Other;
  }
  out = std::make_unique<PosixRunLock>(std::move(fd));
  return HostStatus::Ok;
}

// Where no lock file can be made (a directory this run may not write, with
// none there yet), the directory itself is locked: two such runs there still
// exclude each other, and a list written in place is never written by two.
HostStatus lockDirectoryItself(const std::string& directory, SystemCalls& calls,
                               std::unique_ptr<RunLock>& out) {
  Descriptor fd(openRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return statusFromErrno(errno, HostRequest::OpenRead);
  return lockDescriptor(std::move(fd), calls, out);
}

}  // namespace

HostStatus lockRunDirectory(const std::string& directory, SystemCalls& calls,
                            std::unique_ptr<RunLock>& out) {
  out.reset();
  const std::string path = joinPath(directory, kLockName);
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  Descriptor fd(openRetrying(path, O_RDWR | O_CREAT | kFlags, 0666));
  // Made by another user, or in a directory this run may not write: a lock
  // needs no write access to the file.
  if (!fd.valid() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = Descriptor(openRetrying(path, O_RDONLY | kFlags));
  }
  if (!fd.valid() && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT)) {
    return lockDirectoryItself(directory, calls, out);
  }
  if (!fd.valid()) return statusFromErrno(errno, HostRequest::Create);
  struct stat info;
  if (calls.fstat(fd.get(), &info) != 0) return statusFromErrno(errno, HostRequest::Lookup);
  if (!S_ISREG(info.st_mode)) return HostStatus::Other;
  return lockDescriptor(std::move(fd), calls, out);
}

}  // namespace tessarv::platform
