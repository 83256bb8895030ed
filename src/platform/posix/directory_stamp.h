// What tells whether a host directory has changed, and when its time stamps
// can be trusted to tell it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

namespace tessarv::platform {

// A directory's identity and its time stamps. The change time moves also when
// the directory itself is renamed, removed or has its permissions changed.
struct DirectoryStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  timespec modified{};
  timespec changed{};
};

DirectoryStamp stampOf(const struct stat& status);
bool sameTime(const timespec& a, const timespec& b);
bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b);
std::int64_t nanoseconds(const timespec& t);

// True when a directory modified at `modified` was last changed at a safe
// distance before `now` (the host's calendar clock, which stamps files; see
// kTrustMarginNanoseconds). Only
// the modification time is judged: the change time is compared too, but a
// rename or removal of a directory also modifies the one above it, whose
// modification time this rule trusts.
bool modifiedLongEnoughAgo(const timespec& modified, const timespec& now);

// The host's calendar time, as file time stamps are taken.
timespec calendarNow();

}  // namespace tessarv::platform
