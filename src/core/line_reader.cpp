#include "core/line_reader.h"

#include <algorithm>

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
  readFailed_ = false;
  lineEnds_ = LineEnds::Undecided;
}

void LineReader::stop() {
  file_.reset();
}

bool LineReader::takeReadFailure() {
  const bool failed = readFailed_;
  readFailed_ = false;
  return failed;
}

bool LineReader::fillBuffer() {
  if (position_ >= buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  while (!dataEnded_ && buffer_.size() <= position_) {
    std::size_t old = buffer_.size();
    buffer_.resize(old + kReadBuffer);
    std::size_t got = 0;
    HostStatus status = file_->read(buffer_.data() + old, kReadBuffer, got);
    buffer_.resize(old + got);
    if (status != HostStatus::Ok) {
      dataEnded_ = true;
      readFailed_ = true;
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
