// The system calls whose failures tests must be able to make happen, where
// the real condition is hard to make (an interrupted reservation of disk
// room, a status or a lock refused on a file just created, the earlier
// list's owner or bits refused to the new one, a list that the
// disk cannot write or sync or the directory will not rename). The program
// uses the host's own calls (host()); a test derives from this class and
// overrides what it needs. Each call is the host's call as it stands: -1 with
// errno set on failure, nothing retried.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

namespace tessarv::platform {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int fallocate(int fd, int mode, off_t offset, off_t length);
  virtual int fstat(int fd, struct stat* status);
  virtual int fchmod(int fd, mode_t mode);
  virtual int fchown(int fd, uid_t owner, gid_t group);
  virtual int flock(int fd, int operation);
  virtual int fsync(int fd);
  virtual ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
  virtual int renameat(int fromDirectory, const char* from, int toDirectory, const char* to);
  // Called from signal handlers too: an override must stay async-signal-safe.
  virtual int tcsetattr(int fd, int actions, const termios* modes);

  // The host's calls. Stateless, so one serves every file system.
  static SystemCalls& host();
};

}  // namespace tessarv::platform
