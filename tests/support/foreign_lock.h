// Another program's whole-file locks, played by child processes, for tests of
// file sharing between programs.
#pragma once

#include <sys/types.h>

#include <string>

namespace tessarv::testing {

enum class LockKind { Shared, Exclusive };

// A child process that opens the file, takes the lock without waiting, and
// holds it until this object goes.
class ForeignLock {
 public:
  ForeignLock(const std::string& path, LockKind kind);
  ~ForeignLock();
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // Whether the child got the lock.
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  int releaseFd_ = -1;
  bool held_ = false;
};

// Whether another program could take the lock on the file at this moment
// without waiting.
bool foreignProgramCanLock(const std::string& path, LockKind kind);

}  // namespace tessarv::testing
