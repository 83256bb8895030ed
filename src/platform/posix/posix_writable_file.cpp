#include "platform/posix/posix_writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

PosixWritableFile::PosixWritableFile(Descriptor fd, FileId id, SystemCalls& calls,
                                     Replacement replacement)
    : BufferedListFile(std::move(id), false),
      fd_(std::move(fd)),
      calls_(calls),
      replacement_(std::move(replacement)),
      earlierKept_(false) {}

PosixWritableFile::PosixWritableFile(Descriptor fd, FileId id, SystemCalls& calls)
    : BufferedListFile(std::move(id), true),
      fd_(std::move(fd)),
      calls_(calls),
      earlierKept_(true) {}

PosixWritableFile::~PosixWritableFile() {
  abandon();
}

HostStatus PosixWritableFile::flush() {
  releaseReservation();
  int result;
  do {
    result = calls_.fsync(fd_.get());
  } while (result != 0 && errno == EINTR);
  if (result != 0) return statusFromErrno(errno, HostRequest::Transfer);
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::placeUnderName() {
  if (calls_.renameat(replacement_.directory.get(), replacement_.temporary.c_str(),
                      replacement_.directory.get(), replacement_.name.c_str()) != 0) {
    return statusFromErrno(errno, HostRequest::Create);
  }
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::settleName() {
  const Descriptor directory = std::move(replacement_.directory);
  int result;
  do {
    result = calls_.fsync(directory.get());
  } while (result != 0 && errno == EINTR);
  if (result == 0) return HostStatus::Ok;
  // Some file systems cannot sync a directory (or one opened only as a path);
  // their renames are as safe as they make them.
  if (errno == EINVAL || errno == EBADF || errno == ENOTSUP || errno == EOPNOTSUPP) {
    return HostStatus::Ok;
  }
  return HostStatus::IoError;
}

void PosixWritableFile::removeTemporary() {
  (void)::unlinkat(replacement_.directory.get(), replacement_.temporary.c_str(), 0);
  replacement_.directory = Descriptor();
}

void PosixWritableFile::closeFile() {
  releaseReservation();
  fd_ = Descriptor();
}

// Room on the disk for the first `bytes` of the new content, taken ahead
// in chunks, so that a full disk refuses the line it cannot hold and never
// one that was already taken, in this list or the other. Before the
// earlier content is cut away the room is taken past its end.
HostStatus PosixWritableFile::reserveRoom(std::uint64_t bytes) {
  if (!reserving_ || bytes <= reserved_) return HostStatus::Ok;
  if (earlierKept_ && !oldSizeKnown_) {
    struct stat info;
    if (::fstat(fd_.get(), &info) == 0) oldSize_ = static_cast<std::uint64_t>(info.st_size);
    oldSizeKnown_ = true;
  }
  const std::uint64_t base = earlierKept_ ? oldSize_ : 0;
  for (const std::uint64_t want :
       {std::max<std::uint64_t>(bytes - reserved_, kWriteBufferSize), bytes - reserved_}) {
    if (allocate(FALLOC_FL_KEEP_SIZE, base + reserved_, want) == 0) {
      reserved_ += want;
      return HostStatus::Ok;
    }
    if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
      // A file system that cannot reserve: writing out finds a full disk
      // itself, and the cut-back keeps the file's lines whole.
      reserving_ = false;
      return HostStatus::Ok;
    }
  }
  return HostStatus::NoSpace;
}

// fallocate(2) on the file, tried again when a signal interrupts it, so that
// an interruption is never taken for a full disk.
int PosixWritableFile::allocate(int mode, std::uint64_t offset, std::uint64_t length) {
  int result;
  do {
    result =
        calls_.fallocate(fd_.get(), mode, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result;
}

// Gives back the room taken past the end of the file.
void PosixWritableFile::releaseReservation() {
  if (reserved_ == 0) return;
  const std::uint64_t end = earlierKept_ ? oldSize_ : fileSize();
  const std::uint64_t reservedEnd = (earlierKept_ ? oldSize_ : 0) + reserved_;
  if (reservedEnd > end) {
    (void)allocate(FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, end, reservedEnd - end);
  }
  reserved_ = 0;
}

HostStatus PosixWritableFile::clearEarlier() {
  if (::ftruncate(fd_.get(), 0) != 0) return statusFromErrno(errno, HostRequest::Transfer);
  earlierKept_ = false;
  // Cutting freed the room taken past the old end; take it again at the
  // start, where the new content goes (it was just freed, so it fits).
  if (reserved_ != 0 && allocate(FALLOC_FL_KEEP_SIZE, 0, reserved_) != 0) reserved_ = 0;
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::writeAt(std::string_view data, std::uint64_t offset,
                                      std::size_t& written) {
  written = 0;
  while (written < data.size()) {
    const ssize_t n = calls_.pwrite(fd_.get(), data.data() + written, data.size() - written,
                                    static_cast<off_t>(offset + written));
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return HostStatus::NoSpace;
    } else if (errno != EINTR) {
      return statusFromErrno(errno, HostRequest::Transfer);
    }
  }
  return HostStatus::Ok;
}

void PosixWritableFile::truncateTo(std::uint64_t size) {
  (void)::ftruncate(fd_.get(), static_cast<off_t>(size));
}

}  // namespace tessarv::platform
