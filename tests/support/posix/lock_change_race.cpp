/*
 * Wraps flock so that a shared request on the watched inode meets another process's exclusive
 * lock; other requests go straight through.
 */
#include "support/posix/lock_change_race.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <stdexcept>

namespace tessarv::testing {

LockChangeRace::LockChangeRace(std::string path) : path_(std::move(path)) {
  struct stat info;
  if (::stat(path_.c_str(), &info) != 0) throw std::runtime_error("no file " + path_);
  inode_ = info.st_ino;
}

int LockChangeRace::flock(int fd, int operation) {
  struct stat info;
  if ((operation & LOCK_SH) != 0 && !other_ && ::fstat(fd, &info) == 0 && info.st_ino == inode_) {
    // Must come first: the child's lock attempt does not wait, and fails while this descriptor's
    // old lock stands.
    platform::SystemCalls::flock(fd, LOCK_UN);
    other_.emplace(path_, LockKind::Exclusive);
  }
  return platform::SystemCalls::flock(fd, operation);
}

}  // namespace tessarv::testing
