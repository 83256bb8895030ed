// What tells whether a host directory has changed, and when its time stamps
// can be trusted to tell it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/name_index_cache.h"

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
inline bool operator==(const DirectoryStamp& a, const DirectoryStamp& b) {
  return sameStamp(a, b);
}
std::int64_t nanoseconds(const timespec& t);

// True when a directory modified at `modified` was last changed at a safe
// distance before `now` (the host's calendar clock, which stamps files) for
// a file system whose stamps have `grain` (see trustMarginOf). Only the
// modification time is judged: the change time is compared too, but a
// rename or removal of a directory also modifies the one above it, whose
// modification time this rule trusts.
bool modifiedLongEnoughAgo(const timespec& modified, const timespec& now, StampGrain grain);

// How finely the file system that holds the open directory `fd` (or the
// directory `path`) stamps times, told by its type (statfs): coarse for FAT,
// exFAT, FUSE (which may serve either) and when the type cannot be told,
// fine for the rest.
StampGrain stampGrainOf(int fd);
StampGrain stampGrainOf(const std::string& path);

// The host's calendar time, as file time stamps are taken.
timespec calendarNow();

}  // namespace tessarv::platform
