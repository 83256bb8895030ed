#include "core/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/cp437_from_unicode.h"

namespace tessarv::core {

using platform::HostStatus;
using util::TextEncoding;

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;

// The first CR or LF in [begin, end), or end. A plain loop: nearly every
// line is cut whole by cutWholeLine, so this serves only the first line of a
// file, a line across the buffer's end and a DOS line that keeps an LF.
const char* nextLineEndByte(const char* begin, const char* end) {
  const char* at = begin;
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}

bool beyondAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

void LineReader::start(std::unique_ptr<platform::ReadableFile> file, UnmarkedText unmarked) {
  file_ = std::move(file);
  unmarked_ = unmarked;
  decoder_ = util::TextDecoder{};
  buffer_.clear();
  ahead_.clear();
  position_ = 0;
  dataEnded_ = false;
  readFailure_ = HostStatus::Ok;
  failureReason_ = {};
  everFailed_ = false;
  lineEnds_ = LineEnds::Undecided;
  taken_ = 0;
  limited_ = false;
  grew_ = false;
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
  start(std::move(file_), unmarked_);
  limit_ = firstReading;
  limited_ = true;
  return HostStatus::Ok;
}

void LineReader::stop() {
  file_.reset();
  ahead_.clear();
}

HostStatus LineReader::takeReadFailure(platform::HostReason& reason) {
  const HostStatus failure = readFailure_;
  readFailure_ = HostStatus::Ok;
  reason = std::move(failureReason_);
  failureReason_ = {};
  return failure;
}

// One host read, its text appended to `text`.
void LineReader::readChunk(std::string& text) {
  if (chunk_.size() != kReadBuffer) chunk_.resize(kReadBuffer);
  std::size_t wanted = kReadBuffer;
  if (limited_) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, limit_ - taken_));
  std::size_t got = 0;
  HostStatus status = HostStatus::Ok;
  if (wanted > 0) {
    status = file_->read(chunk_.data(), wanted, got);
  } else {
    // At the first reading's end: a byte beyond it tells that the file grew;
    // it is not read as text.
    std::size_t more = 0;
    status = file_->read(chunk_.data(), 1, more);
    grew_ = status == HostStatus::Ok && more > 0;
  }
  taken_ += got;
  const std::size_t old = text.size();
  decoder_.feed(std::string_view(chunk_.data(), std::min(got, kReadBuffer)), text);
  if (status != HostStatus::Ok) {
    dataEnded_ = true;
    readFailure_ = status;
    failureReason_ = file_->lastReason();
    everFailed_ = true;
    decoder_.finish(text);
  } else if (got == 0) {
    dataEnded_ = true;
    decoder_.finish(text);
  } else if (decoder_.ended()) {
    dataEnded_ = true;  // a Ctrl-Z ends the data for good
  }
  // NUL bytes are dropped before anything else looks at the text, so they
  // neither part a CR from its LF nor make a line of their own.
  const std::size_t nul = std::string_view(text).find('\0', old);
  if (nul != std::string_view::npos) {
    const auto from = text.begin() + static_cast<std::ptrdiff_t>(nul);
    text.erase(std::remove(from, text.end(), '\0'), text.end());
  }
}

bool LineReader::fillBuffer() {
  if (position_ >= buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  while (buffer_.size() <= position_) {
    if (!ahead_.empty()) {
      buffer_.swap(ahead_.front());
      ahead_.pop_front();
    } else if (!dataEnded_) {
      readChunk(buffer_);
    } else {
      break;
    }
  }
  // No line leaves before the file is known to be UTF-8 throughout or not;
  // the lines before its first byte beyond ASCII read the same either way.
  if (unmarked_ == UnmarkedText::Utf8WhenValid) {
    while (!dataEnded_ && decoder_.utf8Pending()) readChunk(ahead_.emplace_back());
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

bool LineReader::converting() const {
  switch (decoder_.encoding()) {
    case TextEncoding::Cp437:
      return false;
    case TextEncoding::Utf8:
      return unmarked_ == UnmarkedText::Utf8WhenValid && !everFailed_;
    case TextEncoding::Utf8Marked:
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      return true;
  }
  return false;
}

bool LineReader::readLine(std::string& line, std::string* asRead) {
  if (peekByte() < 0) return false;
  cutLine(line);
  if (asRead) asRead->clear();
  // Decided by now: a line beyond ASCII was read ahead of until it was. ASCII
  // stands as it is in code page 437, so only a line beyond it changes.
  if (converting() && beyondAscii(line)) {
    std::string& raw = asRead ? *asRead : raw_;
    raw.swap(line);
    line = platform::cp437FromUtf8(raw);
  }
  return true;
}

// The line that lies whole in the buffer at its position, its line end
// decided and not at the buffer's last byte: its length and the bytes of
// its line end; false for any other.
bool LineReader::wholeLineAhead(std::size_t& length, std::size_t& lineEnd) const {
  const char* const run = buffer_.data() + position_;
  const auto left = buffer_.size() - position_;
  const char* stop = nullptr;
  if (lineEnds_ == LineEnds::Unix) {
    // Every LF ends a line, a CR right before it goes with it, any other CR
    // is text.
    const auto* lf = static_cast<const char*>(std::memchr(run, '\n', left));
    if (lf == nullptr) return false;
    stop = lf;
    lineEnd = 1;
    if (lf > run && lf[-1] == '\r') {
      --stop;
      lineEnd = 2;
    }
  } else if (lineEnds_ == LineEnds::Dos) {
    // The first CR ends the line unless an LF before it asks for the rules
    // of a kept LF; an LF right after the CR goes with it.
    const auto* cr = static_cast<const char*>(std::memchr(run, '\r', left));
    if (cr == nullptr || cr + 1 == run + left) return false;
    if (std::memchr(run, '\n', static_cast<std::size_t>(cr - run)) != nullptr) return false;
    stop = cr;
    lineEnd = cr[1] == '\n' ? 2 : 1;
  } else {
    return false;
  }
  length = static_cast<std::size_t>(stop - run);
  return true;
}

// Cuts a line that lies whole in the buffer (see wholeLineAhead); false,
// taking nothing, for any other.
bool LineReader::cutWholeLine(std::string& line) {
  std::size_t length = 0;
  std::size_t lineEnd = 0;
  if (!wholeLineAhead(length, lineEnd)) return false;
  line.assign(buffer_.data() + position_, length);
  position_ += length + lineEnd;
  return true;
}

bool LineReader::peekLine(std::string_view& line) const {
  std::size_t length = 0;
  std::size_t lineEnd = 0;
  if (!wholeLineAhead(length, lineEnd)) return false;
  const std::string_view text(buffer_.data() + position_, length);
  // Such a line would be handed out in code page 437, not as it stands.
  if (converting() && beyondAscii(text)) return false;
  line = text;
  return true;
}

void LineReader::cutLine(std::string& line) {
  // The line of nearly every call: whole in the buffer, with its line end
  // told apart without a look past the buffer's end. One copy.
  if (cutWholeLine(line)) return;
  // Built in the caller's variable, which keeps its storage from line to line.
  std::string& text = line;
  text.clear();
  for (;;) {
    // Copy the plain run up to the next byte that needs a decision.
    const char* run = buffer_.data() + position_;
    const char* stop = nextLineEndByte(run, buffer_.data() + buffer_.size());
    text.append(run, static_cast<std::size_t>(stop - run));
    position_ += static_cast<std::size_t>(stop - run);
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
}

bool LineReader::utf8ReadAsCp437() {
  if (!file_ || unmarked_ != UnmarkedText::Cp437) return false;
  // What is left is only looked at, never kept.
  while (!dataEnded_ && decoder_.utf8Possible()) {
    buffer_.clear();
    position_ = 0;
    readChunk(buffer_);
  }
  readFailure_ = HostStatus::Ok;
  return !everFailed_ && decoder_.encoding() == TextEncoding::Utf8;
}

}  // namespace tessarv::core
