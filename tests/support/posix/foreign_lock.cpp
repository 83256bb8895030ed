/*
 * Takes flock locks from forked children, so that the conflicts a test sees come from another
 * process. The holder's child sends its result as one byte through a pipe, then blocks on a second
 * pipe until the destructor closes the other end. The one-off probe needs no pipe: its exit status
 * is the answer.
 */
#include "support/foreign_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tessarv::testing {
namespace {

int lockOperation(LockKind kind) {
  return (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

// In the child: 0 when the lock was taken.
int tryLock(const std::string& path, LockKind kind, int& fd) {
  // A flock lock belongs to the open file description, so the child opens the path itself; a
  // descriptor inherited across fork would share the parent's lock.
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  return ::flock(fd, lockOperation(kind)) == 0 ? 0 : 1;
}

int waitForChild(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The child that holds the lock, and the pipe end that lets it go.
struct ForeignLock::Holder {
  pid_t child = -1;
  int releaseFd = -1;
};

ForeignLock::ForeignLock(const std::string& path, LockKind kind) : holder_(new Holder) {
  int ready[2];
  int release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
  holder_->child = ::fork();
  if (holder_->child < 0) throw std::runtime_error("fork failed");
  if (holder_->child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    int fd = -1;
    const char result = static_cast<char>(tryLock(path, kind, fd));
    (void)!::write(ready[1], &result, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);  // returns when the parent lets go
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  holder_->releaseFd = release[1];
  char result = 1;
  // End of file, from a child that died before writing, counts as not held.
  held_ = ::read(ready[0], &result, 1) == 1 && result == 0;
  ::close(ready[0]);
}

ForeignLock::~ForeignLock() {
  ::close(holder_->releaseFd);
  // Once the child is reaped, its descriptor is closed, so the lock does not outlive this object.
  waitForChild(holder_->child);
}

bool foreignProgramCanLock(const std::string& path, LockKind kind) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int fd = -1;
    ::_exit(tryLock(path, kind, fd));
  }
  return waitForChild(child) == 0;
}

}  // namespace tessarv::testing
