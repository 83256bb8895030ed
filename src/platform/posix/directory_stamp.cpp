#include "platform/posix/directory_stamp.h"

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
  return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
         sameTime(a.changed, b.changed);
}

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool modifiedLongEnoughAgo(const timespec& modified, const timespec& now) {
  return readLongEnoughAfter(nanoseconds(now) - nanoseconds(modified));
}

timespec calendarNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace tessarv::platform
