// Another program's hold on a file, for tests of file sharing between
// programs: on POSIX a child process that takes a whole-file lock, on Windows
// a handle of its own opened with the sharing of that kind (Windows weighs
// share modes handle by handle, so it refuses this process as it would
// another).
#pragma once

#include <memory>
#include <string>

namespace tessarv::testing {

enum class LockKind { Shared, Exclusive };

// Opens the file and takes the hold without waiting (shared: as a reader;
// exclusive: as no one else may have it open), and keeps it until this object
// goes.
class ForeignLock {
 public:
  ForeignLock(const std::string& path, LockKind kind);
  ~ForeignLock();
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // Whether the hold was taken.
  bool held() const { return held_; }

 private:
  struct Holder;
  std::unique_ptr<Holder> holder_;
  bool held_ = false;
};

// Whether another program could take the hold on the file at this moment
// without waiting.
bool foreignProgramCanLock(const std::string& path, LockKind kind);

}  // namespace tessarv::testing
