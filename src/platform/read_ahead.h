// Work done on a thread of its own ahead of its use: the run names what it
// will want next (the next area's directory), the thread does it meanwhile,
// and the run takes the result when it comes to it. Results are taken once,
// in any order; asking for more than `kept` at once drops the oldest. The
// thread is started at the first ask and ended (after the work under way) when
// the object goes. Nothing but the queue is shared with the thread, under one
// lock: the work must touch only its request and what it returns.
//
// `Sync` names the lock and the condition that guard the queue: the standard
// ones unless a host has cheaper ones of the same contract (a lock that is
// BasicLockable; a condition with wait(unique_lock&), wait(unique_lock&,
// predicate) and notify_all()).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tessarv::platform {

struct StandardSync {
  using Mutex = std::mutex;
  using Condition = std::condition_variable;
};

template <class Key, class Request, class Result, class Sync = StandardSync>
class ReadAhead {
 public:
  using Mutex = typename Sync::Mutex;
  using Work = std::function<std::optional<Result>(const Request&)>;

  explicit ReadAhead(Work work, std::size_t kept = 3) : work_(std::move(work)), kept_(kept) {}
  ~ReadAhead() {
    {
      const std::lock_guard<Mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Has `request` worked on for `key`, unless `key` is asked for already.
  // No failures: when no thread can be had, nothing is done ahead.
  void ask(const Key& key, Request request) {
    {
      const std::lock_guard<Mutex> lock(mutex_);
      if (failed_ || findJob(key) != jobs_.end()) return;
      // What the run never came to goes first; should the thread be at it,
      // it finds the job gone and drops its result.
      if (jobs_.size() >= kept_) jobs_.pop_front();
      jobs_.push_back(Job{key, std::move(request), State::Waiting, std::nullopt});
    }
    changed_.notify_all();
    if (thread_.joinable()) return;
    try {
      thread_ = std::thread([this] { serve(); });
    } catch (const std::system_error&) {
      const std::lock_guard<Mutex> lock(mutex_);
      failed_ = true;
      jobs_.clear();
    }
  }

  bool asked(const Key& key) const {
    const std::lock_guard<Mutex> lock(mutex_);
    return findJob(key) != jobs_.end();
  }

  // Whether the thread runs (it is started by the first ask).
  bool started() const { return thread_.joinable(); }

  // The result for `key`, once, waiting for it until it is done; nothing
  // when `key` was not asked for (or was dropped), or its work gave nothing.
  std::optional<Result> take(const Key& key) {
    std::unique_lock<Mutex> lock(mutex_);
    auto job = findJob(key);
    while (job != jobs_.end() && job->state != State::Done) {
      changed_.wait(lock);
      job = findJob(key);
    }
    if (job == jobs_.end()) return std::nullopt;
    std::optional<Result> result = std::move(job->result);
    jobs_.erase(job);
    return result;
  }

  // For tests: waits until every job asked for is done.
  void waitUntilDone() {
    std::unique_lock<Mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return std::all_of(jobs_.begin(), jobs_.end(),
                         [](const Job& job) { return job.state == State::Done; });
    });
  }

 private:
  enum class State { Waiting, Working, Done };
  struct Job {
    Key key;
    Request request;
    State state;
    std::optional<Result> result;
  };

  typename std::deque<Job>::iterator findJob(const Key& key) {
    return std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.key == key; });
  }
  typename std::deque<Job>::const_iterator findJob(const Key& key) const {
    return std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.key == key; });
  }

  void serve() {
    std::unique_lock<Mutex> lock(mutex_);
    for (;;) {
      auto next = jobs_.end();
      changed_.wait(lock, [&] {
        next = std::find_if(jobs_.begin(), jobs_.end(),
                            [](const Job& job) { return job.state == State::Waiting; });
        return stopping_ || next != jobs_.end();
      });
      if (stopping_) return;
      next->state = State::Working;
      const Key key = next->key;
      const Request request = next->request;
      lock.unlock();
      std::optional<Result> result;
      try {
        result = work_(request);
      } catch (...) {
        // An exception must not end the process from this thread: the run
        // does the work itself and meets the failure where it can answer it.
        result.reset();
      }
      lock.lock();
      const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& kept) {
        return kept.key == key && kept.state == State::Working;
      });
      if (job != jobs_.end()) {
        job->result = std::move(result);
        job->state = State::Done;
      }
      changed_.notify_all();
    }
  }

  Work work_;
  std::size_t kept_;
  mutable Mutex mutex_;
  typename Sync::Condition changed_;
  std::deque<Job> jobs_;  // in the order asked
  bool stopping_ = false;
  bool failed_ = false;  // no thread could be had
  std::thread thread_;
};

}  // namespace tessarv::platform
