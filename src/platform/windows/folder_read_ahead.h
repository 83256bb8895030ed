// Folders listed on a thread of their own, ahead of the run's use of them.
// Under Wine a listing reads the status and the DOS attributes of every
// entry, about as long as all the rest of an area's work, which it can then
// overlap: the run names the next area while it scans this one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/folder_listing.h"

namespace tessarv::platform {

class FolderReadAhead {
 public:
  // A folder as the thread listed it.
  struct Listed {
    std::wstring stored;  // the path it was listed by
    FolderStamp stamp;
    std::optional<FolderListing> listing;  // nothing: it could not be listed
    std::uint64_t listedAt = 0;            // when the listing ended, in 100-nanosecond ticks
  };
  // Folders asked for and not yet taken, at most; the oldest goes first.
  static constexpr std::size_t kKept = 3;

  FolderReadAhead() = default;
  // Waits for the listing under way; the rest is dropped.
  ~FolderReadAhead();
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  // Lists the folder `stored`, known as `path`, on the thread (started at the
  // first ask), unless `path` is asked for already. No failures: when no
  // thread can be had, nothing is listed ahead.
  void ask(const std::wstring& path, std::wstring stored);
  bool asked(const std::wstring& path) const;
  // The listing asked for `path`, once, waiting for it until it is made;
  // nothing when `path` was not asked for (or was dropped as the oldest).
  std::optional<Listed> take(const std::wstring& path);
  // For tests: waits until every folder asked for is listed.
  void waitUntilListed();

 private:
  enum class State { Waiting, Listing, Done };
  struct Job {
    std::wstring path;
    State state = State::Waiting;
    Listed listed;
  };

  void work();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // in the order asked
  bool stopping_ = false;
  bool failed_ = false;  // no thread could be had
  std::thread thread_;
};

}  // namespace tessarv::platform
