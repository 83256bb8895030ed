/*
 * Forwards each virtual call to the C library with its arguments and result unchanged. The leading
 * `::` matters: without it the name would find the member itself and the call would recurse
 * without end.
 */
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tessarv::platform {

int SystemCalls::fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}

int SystemCalls::fstat(int fd, struct stat* status) {
  return ::fstat(fd, status);
}

int SystemCalls::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int SystemCalls::fchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}

int SystemCalls::flock(int fd, int operation) {
  return ::flock(fd, operation);
}

int SystemCalls::fsync(int fd) {
  return ::fsync(fd);
}

// May write fewer than `count` bytes without failing, so the caller has to go on with the rest.
ssize_t SystemCalls::pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}

int SystemCalls::renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return ::renameat(fromDirectory, from, toDirectory, to);
}

int SystemCalls::tcsetattr(int fd, int actions, const termios* modes) {
  return ::tcsetattr(fd, actions, modes);
}

// Built at the first call; later calls return the same object.
SystemCalls& SystemCalls::host() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tessarv::platform
