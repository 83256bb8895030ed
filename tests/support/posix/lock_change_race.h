// Another program that takes a file while the run changes its lock, between
// flock's two steps (the old lock let go, the new one taken): the race that
// a real program waiting for the file can win.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/posix/system_calls.h"
#include "support/foreign_lock.h"

namespace tessarv::testing {

// The first shared lock asked for the file at `path` (by its inode) lets the
// old lock go and has another process take the file exclusively first; that
// process keeps it until this object goes.
class LockChangeRace : public platform::SystemCalls {
 public:
  explicit LockChangeRace(std::string path);
  int flock(int fd, int operation) override;
  bool tookIt() const { return other_ && other_->held(); }
  // The other program lets the file go; it takes it again at the next change.
  void letGo() { other_.reset(); }

 private:
  std::string path_;
  ino_t inode_ = 0;
  std::optional<ForeignLock> other_;
};

}  // namespace tessarv::testing
