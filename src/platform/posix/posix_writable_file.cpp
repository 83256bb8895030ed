#include "platform/posix/posix_writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

PosixWritableFile::PosixWritableFile(int fd, FileId id, SystemCalls& calls, Replacement replacement)
    : fd_(fd), id_(std::move(id)), calls_(calls), replacement_(std::move(replacement)) {
  // A new file: there is no earlier content to keep until the first write-out.
  replaced_ = true;
  buffer_.reserve(kWriteBufferSize);
}

PosixWritableFile::PosixWritableFile(int fd, FileId id, SystemCalls& calls)
    : fd_(fd), id_(std::move(id)), calls_(calls) {
  buffer_.reserve(kWriteBufferSize);
}

PosixWritableFile::~PosixWritableFile() {
  if (state_ == State::Open) discard();
}

HostStatus PosixWritableFile::append(std::string_view record) {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  synced_ = false;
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

HostStatus PosixWritableFile::sync() {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  releaseReservation();
  int result;
  do {
    result = calls_.fsync(fd_.get());
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // The disk may have lost what it was given: the list cannot be trusted.
    failure_ = statusFromErrno(errno, HostRequest::Transfer);
    return failure_;
  }
  synced_ = true;
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::commit() {
  if (state_ != State::Open || !synced_) return refusal();
  if (!writtenInPlace() &&
      calls_.renameat(replacement_.directory.get(), replacement_.temporary.c_str(),
                      replacement_.directory.get(), replacement_.name.c_str()) != 0) {
    return statusFromErrno(errno, HostRequest::Create);
  }
  state_ = State::Committed;
  closeFile();
  return HostStatus::Ok;
}

HostStatus PosixWritableFile::syncDirectory() {
  if (state_ != State::Committed) return refusal();
  state_ = State::Ended;
  if (writtenInPlace()) return HostStatus::Ok;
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

bool PosixWritableFile::discard() {
  if (state_ != State::Open) return false;
  state_ = State::Ended;
  // Nothing more goes to the file, in place or not.
  buffer_.clear();
  recordEnds_.clear();
  closeFile();
  if (writtenInPlace()) return !replaced_;
  (void)::unlinkat(replacement_.directory.get(), replacement_.temporary.c_str(), 0);
  replacement_.directory = Descriptor();
  return true;
}

void PosixWritableFile::closeFile() {
  releaseReservation();
  fd_ = Descriptor();
}

// Room on the disk for the first `bytes` of the new content, taken ahead
// in chunks, so that a full disk refuses the line it cannot hold and never
// one that was already taken, in this list or the other. Before the
// earlier content is cut away the room is taken past its end.
HostStatus PosixWritableFile::reserve(std::uint64_t bytes) {
  if (!reserving_ || bytes <= reserved_) return HostStatus::Ok;
  if (!replaced_ && !oldSizeKnown_) {
    struct stat info;
    if (::fstat(fd_.get(), &info) == 0) oldSize_ = static_cast<std::uint64_t>(info.st_size);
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
    result =
        calls_.fallocate(fd_.get(), mode, static_cast<off_t>(offset), static_cast<off_t>(length));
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
    if (::ftruncate(fd_.get(), 0) != 0)
      return fail(statusFromErrno(errno, HostRequest::Transfer), 0);
    replaced_ = true;
    // Cutting freed the room taken past the old end; take it again at the
    // start, where the new content goes (it was just freed, so it fits).
    if (reserved_ != 0 && allocate(FALLOC_FL_KEEP_SIZE, 0, reserved_) != 0) {
      reserved_ = 0;
    }
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::pwrite(fd_.get(), buffer_.data() + done, buffer_.size() - done,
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
    // Cutting a file shorter needs no room on the disk. Should it fail all the
    // same, nothing more can be done here: the failure reported below ends the
    // run, and a list written beside its name is then thrown away whole.
    const bool cut = ::ftruncate(fd_.get(), static_cast<off_t>(fileSize_)) == 0;
    static_cast<void>(cut);
  }
  buffer_.clear();
  recordEnds_.clear();
  failure_ = status;
  return status;
}

}  // namespace tessarv::platform
