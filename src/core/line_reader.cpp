#include "core/line_reader.h"

#include <algorithm>
#include <utility>

namespace tessarv::core {

using platform::HostStatus;

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr char kCtrlZ = 26;

// The bytes that end a plain run of a text line. A plain loop: find_first_of
// would search the set once for every byte of the line.
bool needsDecision(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

void LineReader::start(std::unique_ptr<platform::ReadableFile> file) {
  file_ = std::move(file);
  buffer_.clear();
  position_ = 0;
  dataEnded_ = false;
  readFailure_ = HostStatus::Ok;
  failureReason_ = {};
  lineEnds_ = LineEnds::Undecided;
  taken_ = 0;
  limited_ = false;
}

HostStatus LineReader::restart(platform::HostReason& reason) {
  const std::uint64_t firstReading = taken_;
  const HostStatus status = file_->rewind();
  if (status != HostStatus::Ok) {
    reason = file_->lastReason();
    buffer_.clear();
    position_ = 0;
    dataEnded_ = true;
    return status;
  }
  start(std::move(file_));
  limit_ = firstReading;
  limited_ = true;
  return HostStatus::Ok;
}

void LineReader::stop() {
  file_.reset();
}

HostStatus LineReader::takeReadFailure(platform::HostReason& reason) {
  const HostStatus failure = readFailure_;
  readFailure_ = HostStatus::Ok;
  reason = std::move(failureReason_);
  failureReason_ = {};
  return failure;
}

bool LineReader::fillBuffer() {
  if (position_ >= buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  while (!dataEnded_ && buffer_.size() <= position_) {
    std::size_t wanted = kReadBuffer;
    if (limited_)
      wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, limit_ - taken_));
    std::size_t old = buffer_.size();
    buffer_.resize(old + wanted);
    std::size_t got = 0;
    HostStatus status =
        wanted == 0 ? HostStatus::Ok : file_->read(buffer_.data() + old, wanted, got);
    buffer_.resize(old + got);
    taken_ += got;
    if (status != HostStatus::Ok) {
      dataEnded_ = true;
      readFailure_ = status;
      failureReason_ = file_->lastReason();
      return false;
    }
    if (got == 0) {
      dataEnded_ = true;
      break;
    }
    auto fresh = buffer_.begin() + static_cast<std::ptrdiff_t>(old);
    // Ctrl-Z ends the data for good.
    auto z = std::find(fresh, buffer_.end(), kCtrlZ);
    if (z != buffer_.end()) {
      buffer_.erase(z, buffer_.end());
      dataEnded_ = true;
    }
    // NUL bytes are dropped before anything else looks at the data, so they
    // neither part a CR from its LF nor make a line of their own.
    buffer_.erase(std::remove(fresh, buffer_.end(), '\0'), buffer_.end());
  }
  return buffer_.size() > position_;
}

// The next byte without taking it, or -1 at the end of the data.
int LineReader::peekByte() {
  if (position_ >= buffer_.size() && !fillBuffer()) return -1;
  if (position_ >= buffer_.size()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

bool LineReader::atEnd() {
  return peekByte() < 0;
}

bool LineReader::readLine(std::string& line) {
  if (peekByte() < 0) return false;

  // Built in the caller's variable, which keeps its storage from line to line.
  std::string& text = line;
  text.clear();
  for (;;) {
    // Copy the plain run up to the next byte that needs a decision.
    std::size_t end = position_;
    while (end < buffer_.size() && !needsDecision(buffer_[end])) ++end;
    text.append(buffer_, position_, end - position_);
    position_ = end;
    int c = peekByte();
    if (c < 0) break;
    if (c != '\r' && c != '\n') continue;  // a refill brought plain bytes
    ++position_;
    // Files written with a Unix host's own tools end their lines in LF alone;
    // whatever came first decides for the whole file, so a file whose first
    // line ends in CR reads exactly as on DOS.
    if (lineEnds_ == LineEnds::Undecided) {
      lineEnds_ = c == '\n' ? LineEnds::Unix : LineEnds::Dos;
    }
    if (lineEnds_ == LineEnds::Unix) {
      if (c == '\n') break;
      if (peekByte() == '\n') {
        ++position_;
        break;
      }
      text += '\r';  // a CR not followed by an LF is text
      continue;
    }
    if (c == '\r') {
      if (peekByte() == '\n') ++position_;
      break;
    }
    // A line feed stays in the text; when it does not follow a carriage
    // return, a carriage return right after it stays too (a line feed after
    // such a kept carriage return does follow one, so it keeps nothing).
    const bool followsCr = !text.empty() && text.back() == '\r';
    text += '\n';
    if (!followsCr && peekByte() == '\r') {
      ++position_;
      text += '\r';
    }
  }
  return true;
}

}  // namespace tessarv::core
