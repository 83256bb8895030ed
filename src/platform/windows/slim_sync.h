// A lock and a condition for ReadAhead on Windows: the slim reader/writer
// lock and the condition variable that waits on it. The C++ library's own
// (through its POSIX threads layer) make a kernel event for a lock that is
// contended and signal a semaphore for every wake: under Wine each of those
// is a round trip to the wineserver, several for every area of a run, where
// these wait on the lock's own address.
#pragma once

#include <windows.h>

#include <mutex>

namespace tessarv::platform {

// BasicLockable, not recursive; it must not be moved while held.
class SlimMutex {
 public:
  SlimMutex() = default;
  SlimMutex(const SlimMutex&) = delete;
  SlimMutex& operator=(const SlimMutex&) = delete;

  void lock() { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  friend class SlimCondition;
  SRWLOCK lock_ = SRWLOCK_INIT;
};

// Waits, as std::condition_variable does, with the lock held on entry and on
// return; a wake may come with nothing changed, which the predicate form
// absorbs.
class SlimCondition {
 public:
  SlimCondition() = default;
  SlimCondition(const SlimCondition&) = delete;
  SlimCondition& operator=(const SlimCondition&) = delete;

  // Without a time limit the wait cannot fail.
  void wait(std::unique_lock<SlimMutex>& lock) {
    SleepConditionVariableSRW(&condition_, &lock.mutex()->lock_, INFINITE, 0);
  }
  template <class Predicate>
  void wait(std::unique_lock<SlimMutex>& lock, Predicate done) {
    while (!done()) wait(lock);
  }
  void notify_all() { WakeAllConditionVariable(&condition_); }

 private:
  CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

struct SlimSync {
  using Mutex = SlimMutex;
  using Condition = SlimCondition;
};

}  // namespace tessarv::platform
