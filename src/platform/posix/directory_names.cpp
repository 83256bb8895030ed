/*
 * Reads directory entries in batches through getdents64 and passes their names to a visitor.
 * readEntryNames opens its own descriptor, then alternates next() and forEachName() until the
 * visitor stops it, the entries run out or a read fails.
 */
#include "platform/posix/directory_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/descriptor.h"

namespace tessarv::platform {

bool DirectoryEntries::next() {
  // Cleared before anything can fail, so a failed call leaves an empty batch; a failure is kept
  // and ends later calls at once.
  got_ = 0;
  if (failed_) return false;
  // From the first entry, wherever an earlier read of the same open
  // directory left it.
  if (!rewound_ && ::lseek(fd_, 0, SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  rewound_ = true;
  const ssize_t got = ::getdents64(fd_, buffer_, sizeof buffer_);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  got_ = static_cast<std::size_t>(got);
  return got_ > 0;
}

std::size_t DirectoryEntries::nameCount() const {
  std::size_t count = 0;
  (void)forEachName([&](const char*) {
    ++count;
    return true;
  });
  return count;
}

bool readEntryNames(const std::string& path, const NameVisitor& visit) {
  const Descriptor fd(openRetrying(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  DirectoryEntries entries(fd.get(), true);
  while (entries.next()) {
    // A visitor that stops early counts as success, not as a failed read.
    if (!entries.forEachName(visit)) return true;
  }
  return !entries.failed();
}

}  // namespace tessarv::platform
