#include "platform/windows/windows_writable_file.h"

#include <algorithm>
#include <utility>

#include "platform/windows/list_replacement.h"
#include "platform/windows/windows_error.h"

namespace tessarv::platform {

WindowsWritableFile::WindowsWritableFile(HANDLE file, FileId id, std::wstring temporary,
                                         std::wstring list, Clock& clock)
    : file_(file),
      id_(std::move(id)),
      temporary_(std::move(temporary)),
      list_(std::move(list)),
      clock_(&clock),
      replaced_(true) {  // a new file has no earlier content
  buffer_.reserve(kWriteBufferSize);
}

WindowsWritableFile::WindowsWritableFile(HANDLE file, FileId id) : file_(file), id_(std::move(id)) {
  buffer_.reserve(kWriteBufferSize);
}

WindowsWritableFile::~WindowsWritableFile() {
  if (state_ == State::Open) {
    discard();
  } else {
    closeFile();
  }
}

HostStatus WindowsWritableFile::append(std::string_view record) {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  synced_ = false;
  if (!buffer_.empty() && buffer_.size() + record.size() > kWriteBufferSize) {
    if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  }
  buffer_.append(record);
  recordEnds_.push_back(buffer_.size());
  if (buffer_.size() >= kWriteBufferSize) return writeOut();
  return HostStatus::Ok;
}

HostStatus WindowsWritableFile::sync() {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  if (!FlushFileBuffers(file_)) {
    // The disk may have lost what it was given: the list cannot be trusted.
    failure_ = statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
    return failure_;
  }
  synced_ = true;
  return HostStatus::Ok;
}

HostStatus WindowsWritableFile::commit() {
  if (state_ != State::Open || !synced_) return refusal();
  // The rename needs the run's own handle closed; a failure leaves only
  // discard, which needs no handle.
  closeFile();
  if (!writtenInPlace()) {
    // Hidden only while it is temporary: the list itself is an ordinary file.
    if (!SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      return statusFromWindowsError(GetLastError(), WindowsRequest::OpenWrite);
    }
    if (const HostStatus status = replaceList(temporary_, list_, *clock_);
        status != HostStatus::Ok) {
      return status;
    }
  }
  state_ = State::Committed;
  return HostStatus::Ok;
}

HostStatus WindowsWritableFile::syncDirectory() {
  if (state_ != State::Committed) return refusal();
  state_ = State::Ended;
  return HostStatus::Ok;
}

bool WindowsWritableFile::discard() {
  if (state_ != State::Open) return false;
  state_ = State::Ended;
  // Nothing more goes to the file, in place or not.
  buffer_.clear();
  recordEnds_.clear();
  closeFile();
  if (writtenInPlace()) return !replaced_;
  (void)DeleteFileW(temporary_.c_str());
  return true;
}

HostStatus WindowsWritableFile::refusal() const {
  return failure_ != HostStatus::Ok ? failure_ : HostStatus::IoError;
}

void WindowsWritableFile::closeFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

// Makes the file end at `size` bytes.
bool WindowsWritableFile::cutTo(std::uint64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file_, position, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
}

// Writes the buffer at the end of what is in the file. When the disk takes
// only part of it, the file is cut back to the end of the last record that
// went in whole, and the failure sticks: the run ends on it.
HostStatus WindowsWritableFile::writeOut() {
  if (buffer_.empty()) return HostStatus::Ok;
  if (!replaced_) {
    // In place, the earlier content goes only now, when the new content is ready.
    if (!cutTo(0)) return fail(statusFromWindowsError(GetLastError(), WindowsRequest::Transfer), 0);
    replaced_ = true;
  }
  std::size_t done = 0;
  HostStatus status = HostStatus::Ok;
  while (done < buffer_.size()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file_, buffer_.data() + done, piece, &written, nullptr)) {
      status = statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
      done += written;
      break;
    }
    if (written == 0) {
      status = HostStatus::NoSpace;
      break;
    }
    done += written;
  }
  if (status != HostStatus::Ok) return fail(status, done);
  fileSize_ += buffer_.size();
  buffer_.clear();
  recordEnds_.clear();
  return HostStatus::Ok;
}

// `written` bytes of the buffer reached the file.
HostStatus WindowsWritableFile::fail(HostStatus status, std::size_t written) {
  std::size_t whole = 0;
  for (const std::size_t end : recordEnds_) {
    if (end > written) break;
    whole = end;
  }
  if (replaced_) {
    fileSize_ += whole;
    // Best effort: cutting a file shorter needs no room on the disk.
    (void)cutTo(fileSize_);
  }
  buffer_.clear();
  recordEnds_.clear();
  failure_ = status;
  return status;
}

}  // namespace tessarv::platform
