#include "platform/posix/posix_writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

PosixWritableFile::PosixWritableFile(int fd, FileId id, SystemCalls& calls)
    : fd_(fd), id_(id), calls_(calls) {
  buffer_.reserve(kWriteBufferSize);
}

PosixWritableFile::~PosixWritableFile() {
  if (fd_ >= 0) close();
}

HostStatus PosixWritableFile::append(std::string_view record) {
  if (fd_ < 0 || failure_ != HostStatus::Ok) return refusal();
  if (!buffer_.empty() && buffer_.size() + record.size() > kWriteBufferSize) {
    if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  }
  if (const HostStatus status = reserve(fileSize_ + buffer_.size() + record.size());
      status != HostStatus::Ok) {
    // The disk cannot hold this line; every line taken before it has its
    // room, so it goes to the file now, whole.
    writeOut();
    failure_ = status;
    return status;
  }
  buffer_.append(record);
  recordEnds_.push_back(buffer_.size());
  if (buffer_.size() >= kWriteBufferSize) return writeOut();
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::flush() {
  if (fd_ < 0 || failure_ != HostStatus::Ok) return refusal();
  return writeOut();
}

HostStatus PosixWritableFile::close() {
  if (fd_ < 0) return failure_;
  HostStatus status = failure_ == HostStatus::Ok ? writeOut() : failure_;
  releaseReservation();
  // A file system that writes out late may only report its failure here.
  if (::close(fd_) != 0 && errno != EINTR && status == HostStatus::Ok) {
    status = statusFromErrno(errno, HostRequest::Transfer);
    failure_ = status;
  }
  fd_ = -1;
  return status;
}

// Room on the disk for the first `bytes` of the new content, taken ahead
// in chunks, so that a full disk refuses the line it cannot hold and never
// one that was already taken, in this list or the other. Before the
// earlier content is cut away the room is taken past its end.
HostStatus PosixWritableFile::reserve(std::uint64_t bytes) {
  if (!reserving_ || bytes <= reserved_) return HostStatus::Ok;
  if (!replaced_ && !oldSizeKnown_) {
    struct stat info;
    if (::fstat(fd_, &info) == 0) oldSize_ = static_cast<std::uint64_t>(info.st_size);
    oldSizeKnown_ = true;
  }
  const std::uint64_t base = replaced_ ? 0 : oldSize_;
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
    result = calls_.fallocate(fd_, mode, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result;
}

// Gives back the room taken past the end of the file.
void PosixWritableFile::releaseReservation() {
  if (reserved_ == 0) return;
  const std::uint64_t end = replaced_ ? fileSize_ : oldSize_;
  const std::uint64_t reservedEnd = (replaced_ ? 0 : oldSize_) + reserved_;
  if (reservedEnd > end) {
    (void)allocate(FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, end, reservedEnd - end);
  }
  reserved_ = 0;
}

HostStatus PosixWritableFile::refusal() const {
  return failure_ != HostStatus::Ok ? failure_ : HostStatus::IoError;
}

// Writes the buffer at the end of what is in the file. When the disk takes
// only part of it, the file is cut back to the end of the last record that
// went in whole, and the failure sticks: the run ends on it.
HostStatus PosixWritableFile::writeOut() {
  if (buffer_.empty()) return HostStatus::Ok;
  HostStatus status = HostStatus::Ok;
  if (!replaced_) {
    // The earlier content goes only now, when the new content is ready.
    if (::ftruncate(fd_, 0) != 0) return fail(statusFromErrno(errno, HostRequest::Transfer), 0);
    replaced_ = true;
    // Cutting freed the room taken past the old end; take it again at the
    // start, where the new content goes (it was just freed, so it fits).
    if (reserved_ != 0 && allocate(FALLOC_FL_KEEP_SIZE, 0, reserved_) != 0) {
      reserved_ = 0;
    }
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                               static_cast<off_t>(fileSize_ + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      status = HostStatus::NoSpace;
      break;
    } else if (errno != EINTR) {
      status = statusFromErrno(errno, HostRequest::Transfer);
      break;
    }
  }
  if (status != HostStatus::Ok) return fail(status, done);
  fileSize_ += buffer_.size();
  buffer_.clear();
  recordEnds_.clear();
  return HostStatus::Ok;
}

// `written` bytes of the buffer reached the file.
HostStatus PosixWritableFile::fail(HostStatus status, std::size_t written) {
  std::size_t whole = 0;
  for (std::size_t end : recordEnds_) {
    if (end > written) break;
    whole = end;
  }
  if (replaced_) {
    fileSize_ += whole;
    // Best effort: cutting a file shorter needs no room on the disk.
    (void)::ftruncate(fd_, static_cast<off_t>(fileSize_));
  }
  buffer_.clear();
  recordEnds_.clear();
  failure_ = status;
  return status;
}

}  // namespace tessarv::platform
