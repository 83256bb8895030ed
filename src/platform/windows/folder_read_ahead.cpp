/*
 * Runs one worker thread that lists folders before the caller needs them. ask queues a job, work
 * lists the first waiting one with the mutex released and stores the result in that job, and take
 * hands the result out and removes the job. mutex_ guards the queue and the flags, while thread_
 * is used outside it, so ask must not run on two threads at once.
 */
#include "platform/windows/folder_read_ahead.h"

#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/windows/file_identity.h"

namespace tessarv::platform {

FolderReadAhead::~FolderReadAhead() {
  {
    // The lock must be released before the join, because the worker needs the mutex to see
    // stopping_.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FolderReadAhead::ask(const std::wstring& path, std::wstring stored) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) return;
    if (std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.path == path; })) {
      return;
    }
    // A folder the run never came to: the worker, should it be listing it,
    // finds it gone and drops its listing.
    if (jobs_.size() == kKept) jobs_.pop_front();
    Job job;
    job.path = path;
    job.listed.stored = std::move(stored);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // With no worker, a job left in the queue would keep take waiting forever.
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
    jobs_.clear();
  }
}

bool FolderReadAhead::asked(const std::wstring& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.path == path; });
}

std::optional<FolderReadAhead::Listed> FolderReadAhead::take(const std::wstring& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto find = [&] {
    return std::find_if(jobs_.begin(), jobs_.end(),
                        [&](const Job& job) { return job.path == path; });
  };
  auto job = find();
  while (job != jobs_.end() && job->state != State::Done) {
    changed_.wait(lock);
    // The queue may have changed while the mutex was released, so the old iterator is not reused.
    // A job dropped meanwhile ends the loop and gives nothing.
    job = find();
  }
  if (job == jobs_.end()) return std::nullopt;
  std::optional<Listed> listed = std::move(job->listed);
  jobs_.erase(job);
  return listed;
}

void FolderReadAhead::waitUntilListed() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] {
    return std::all_of(jobs_.begin(), jobs_.end(),
                       [](const Job& job) { return job.state == State::Done; });
  });
}

void FolderReadAhead::work() {
  std::vector<std::uint64_t> buffer;  // room for the listings, reused
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto next = jobs_.end();
    changed_.wait(lock, [&] {
      next = std::find_if(jobs_.begin(), jobs_.end(),
                          [](const Job& job) { return job.state == State::Waiting; });
      return stopping_ || next != jobs_.end();
    });
    // Tested before the job, so folders still waiting are dropped at shutdown.
    if (stopping_) return;
    next->state = State::Listing;
    // Copied because ask may drop this job while the mutex is released.
    const std::wstring path = next->path;
    const std::wstring stored = next->listed.stored;
    lock.unlock();
    FolderStamp stamp;
    std::optional<FolderListing> listing;
    try {
      listing = listFolder(stored, stamp, buffer);
    } catch (...) {
      // An exception must not end the process from this thread: the run
      // lists the folder itself and meets the failure where it can answer it.
      listing.reset();
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    lock.lock();
    // The state is compared too: a path dropped and asked again is a new Waiting job, which gets a
    // listing of its own.
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& kept) {
      return kept.path == path && kept.state == State::Listing;
    });
    if (job != jobs_.end()) {
      job->listed.stamp = stamp;
      job->listed.listing = std::move(listing);
      job->listed.listedAt = ticksOf(now);
      job->state = State::Done;
    }
    changed_.notify_all();
  }
}

}  // namespace tessarv::platform
