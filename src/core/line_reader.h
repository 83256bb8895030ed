// Text lines cut from a file read for input, as DOS cut them, and as a Unix
// host's own tools end them. NUL bytes are dropped and a Ctrl-Z ends the
// data; then the first CR or LF of the file decides how its lines end. An
// LF first: every LF ends a line, and a CR right before it goes with it; any
// other CR is text. A CR first (or no line end at all): a CR ends a line and
// an LF right after it goes with it; an LF that does not follow a CR is text,
// and so is a CR right after such an LF. A last line without a line end is
// returned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tessarv::core {

class LineReader {
 public:
  // Reads `file` from its first byte, its line ends not yet decided. The
  // buffer keeps its storage from file to file.
  void start(std::unique_ptr<platform::ReadableFile> file);
  // Reads the file from its first byte again, and no further than the
  // first reading took it: bytes it gained since are not read, so two
  // readings of a file that grows give the same lines. Failures: the
  // host's rewind (the reader then holds no data).
  platform::HostStatus restart(platform::HostReason& reason);
  // Lets the file go.
  void stop();
  bool isOpen() const { return file_ != nullptr; }
  platform::FileId id() const { return file_->id(); }

  // Cuts the next line into `line`, which keeps its storage from line to
  // line. False, leaving `line` alone, when nothing is left.
  bool readLine(std::string& line);
  // True when the next read would meet the end of the data or a Ctrl-Z.
  bool atEnd();
  // Once after the host failed a read, what it answered (else Ok); the data
  // ends there, and what was read before stays to be read. `reason` takes
  // the host's words for it.
  platform::HostStatus takeReadFailure(platform::HostReason& reason);

 private:
  // How the file ends its lines, decided by the first line-end byte met.
  enum class LineEnds {
    Undecided,
    Dos,   // the first is a CR: a CR ends a line, an LF right after it goes with it
    Unix,  // the first is an LF: an LF ends a line, a CR right before it goes with it
  };

  bool fillBuffer();
  int peekByte();

  std::unique_ptr<platform::ReadableFile> file_;
  LineEnds lineEnds_ = LineEnds::Undecided;
  std::string buffer_;
  std::size_t position_ = 0;
  bool dataEnded_ = false;   // the host has no more bytes, or a Ctrl-Z was met
  std::uint64_t taken_ = 0;  // bytes the host gave since the first byte
  std::uint64_t limit_ = 0;  // for a reading again: where the first one ended
  bool limited_ = false;
  platform::HostStatus readFailure_ = platform::HostStatus::Ok;
  platform::HostReason failureReason_;
};

}  // namespace tessarv::core
