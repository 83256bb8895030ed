#include "platform/buffered_list_file.h"

#include <algorithm>
#include <utility>

namespace tessarv::platform {

BufferedListFile::BufferedListFile(FileId id, bool inPlace)
    : id_(std::move(id)), inPlace_(inPlace), replaced_(!inPlace) {
  buffer_.reserve(kWriteBufferSize);
}

void BufferedListFile::abandon() {
  if (state_ == State::Open) {
    discard();
  } else {
    closeFile();
  }
}

HostStatus BufferedListFile::append(std::string_view record) {
  return appendRecord(record.size(), [record](std::string& buffer) { buffer.append(record); });
}

HostStatus BufferedListFile::appendLine(std::initializer_list<std::string_view> parts) {
  std::size_t size = 2;
  for (const std::string_view part : parts) size += part.size();
  return appendRecord(size, [parts, size](std::string& buffer) {
    // Sized once, then each part copied into place.
    const std::size_t at = buffer.size();
    buffer.resize(at + size);
    char* out = buffer.data() + at;
    for (const std::string_view part : parts) out = std::copy(part.begin(), part.end(), out);
    out[0] = '\r';
    out[1] = '\n';
  });
}

template <typename AddTo>
HostStatus BufferedListFile::appendRecord(std::size_t size, const AddTo& addTo) {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  synced_ = false;
  if (!buffer_.empty() && buffer_.size() + size > kWriteBufferSize) {
    if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  }
  if (const HostStatus status = reserveRoom(fileSize_ + buffer_.size() + size);
      status != HostStatus::Ok) {
    // The disk cannot hold this line; every line taken before it has its
    // room, so it goes to the file now, whole. Should that fail, its failure
    // is the one the run ends on.
    if (const HostStatus written = writeOut(); written != HostStatus::Ok) return written;
    failure_ = status;
    return status;
  }
  addTo(buffer_);
  recordEnds_.push_back(buffer_.size());
  if (buffer_.size() >= kWriteBufferSize) return writeOut();
  return HostStatus::Ok;
}

HostStatus BufferedListFile::sync() {
  if (state_ != State::Open || failure_ != HostStatus::Ok) return refusal();
  if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
  if (const HostStatus status = flush(); status != HostStatus::Ok) {
    // The disk may have lost what it was given: the list cannot be trusted.
    failure_ = status;
    return status;
  }
  synced_ = true;
  return HostStatus::Ok;
}

HostStatus BufferedListFile::commit() {
  if (state_ != State::Open || !synced_) return refusal();
  if (!inPlace_) {
    if (const HostStatus status = placeUnderName(); status != HostStatus::Ok) return status;
  }
  state_ = State::Committed;
  closeFile();
  return HostStatus::Ok;
}

HostStatus BufferedListFile::syncDirectory() {
  if (state_ != State::Committed) return refusal();
  state_ = State::Ended;
  return inPlace_ ? HostStatus::Ok : settleName();
}

bool BufferedListFile::discard() {
  if (state_ != State::Open) return false;
  state_ = State::Ended;
  // Nothing more goes to the file, in place or not.
  buffer_.clear();
  recordEnds_.clear();
  closeFile();
  if (inPlace_) return !replaced_;
  removeTemporary();
  return true;
}

HostStatus BufferedListFile::refusal() const {
  return failure_ != HostStatus::Ok ? failure_ : HostStatus::IoError;
}

// Writes the buffer at the end of what is in the file. When the disk takes
// only part of it, the file is cut back to the end of the last record that
// went in whole, and the failure sticks.
HostStatus BufferedListFile::writeOut() {
  if (buffer_.empty()) return HostStatus::Ok;
  if (!replaced_) {
    // The earlier content goes only now, when the new content is ready.
    if (const HostStatus status = clearEarlier(); status != HostStatus::Ok) return fail(status, 0);
    replaced_ = true;
  }
  std::size_t written = 0;
  if (const HostStatus status = writeAt(buffer_, fileSize_, written); status != HostStatus::Ok) {
    return fail(status, written);
  }
  fileSize_ += buffer_.size();
  buffer_.clear();
  recordEnds_.clear();
  return HostStatus::Ok;
}

// `written` bytes of the buffer reached the file.
HostStatus BufferedListFile::fail(HostStatus status, std::size_t written) {
  std::size_t whole = 0;
  for (const std::size_t end : recordEnds_) {
    if (end > written) break;
    whole = end;
  }
  if (replaced_) {
    fileSize_ += whole;
    truncateTo(fileSize_);
  }
  buffer_.clear();
  recordEnds_.clear();
  failure_ = status;
  return status;
}

}  // namespace tessarv::platform
