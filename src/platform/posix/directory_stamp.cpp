/*
 * Turns host status records into stamps that can be compared, and judges how far a modification
 * time can be relied on. The age of a stamp and the grain of its file system go together to
 * readLongEnoughAfter, which decides. The grain comes from the file system type, for an open
 * descriptor or for a path.
 */
#include "platform/posix/directory_stamp.h"

#include <sys/statfs.h>
#include <sys/vfs.h>

#include "platform/name_index_cache.h"

namespace tessarv::platform {

DirectoryStamp stampOf(const struct stat& status) {
  return DirectoryStamp{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino), status.st_mtim, status.st_ctim};
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
  // Both times must match to the nanosecond, on the same device and inode, so a directory replaced
  // by another under the same path differs.
  return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
         sameTime(a.changed, b.changed);
}

std::int64_t nanoseconds(const timespec& t) {
  // Widened before multiplying, so the product is formed in 64 bits: 2 s and 5 ns give
  // 2'000'000'005.
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool modifiedLongEnoughAgo(const timespec& modified, const timespec& now, StampGrain grain) {
  // The age is negative when the stamp lies ahead of the clock.
  return readLongEnoughAfter(nanoseconds(now) - nanoseconds(modified), grain);
}

namespace {

// The f_type values of file systems that stamp in two-second steps (FUSE
// serves exFAT among others and does not tell which).
constexpr unsigned long kMsdosMagic = 0x4d44;
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kFuseMagic = 0x65735546;

StampGrain grainOfType(unsigned long type) {
  return type == kMsdosMagic || type == kExfatMagic || type == kFuseMagic ? StampGrain::Coarse
                                                                          : StampGrain::Fine;
}

}  // namespace

StampGrain stampGrainOf(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return StampGrain::Coarse;
  return grainOfType(static_cast<unsigned long>(info.f_type));
}

StampGrain stampGrainOf(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return StampGrain::Coarse;
  return grainOfType(static_cast<unsigned long>(info.f_type));
}

timespec calendarNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace tessarv::platform
