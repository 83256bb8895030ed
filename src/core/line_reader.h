// Text lines cut from a file read for input, as DOS cut them, and as a Unix
// host's own tools end them. A byte order mark is read first: a file that
// begins with the UTF-8 mark is UTF-8, one that begins with FF FE or FE FF is
// UTF-16 (little or big end first), and the mark is no part of a line. Then
// NUL bytes are dropped and a Ctrl-Z ends the data; then the first CR or LF
// of the text decides how its lines end. An LF first: every LF ends a line,
// and a CR right before it goes with it; any other CR is text. A CR first (or
// no line end at all): a CR ends a line and an LF right after it goes with
// it; an LF that does not follow a CR is text, and so is a CR right after
// such an LF. A last line without a line end is returned. A line of UTF-8 or
// UTF-16 text is handed out in code page 437 (platform/cp437_from_unicode).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "util/text_decoder.h"

namespace tessarv::core {

// How a file that begins with no byte order mark is read.
enum class UnmarkedText {
  Cp437,  // byte for byte
  // As UTF-8 when it is valid UTF-8 throughout and holds a character of more
  // than one byte, byte for byte otherwise. Deciding takes the rest of the
  // file from its first byte beyond ASCII on: until then its lines read the
  // same either way, and from there the reader holds what it read ahead until
  // an invalid sequence or the end of the data decides.
  Utf8WhenValid,
};

class LineReader {
 public:
  // Reads `file` from its first byte, its line ends not yet decided. The
  // buffer keeps its storage from file to file.
  void start(std::unique_ptr<platform::ReadableFile> file,
             UnmarkedText unmarked = UnmarkedText::Cp437);
  // Reads the file from its first byte again, as it was started, and no
  // further than the first reading took it: bytes it gained since are not
  // read, so two readings of a file that grows give the same lines.
  // Failures: the host's rewind (the reader then holds no data).
  platform::HostStatus restart(platform::HostReason& reason);
  // After a reading again has come to where the first one ended: whether the
  // file holds more by now (one host read of a byte finds out), the lines it
  // gained being left to the next run.
  bool grewSinceFirstReading() const { return grew_; }
  // Lets the file go.
  void stop();
  bool isOpen() const { return file_ != nullptr; }
  platform::FileId id() const { return file_->id(); }

  // Cuts the next line into `line`, which keeps its storage from line to
  // line; `asRead`, when given, receives the same line as the file holds it
  // (UTF-8) where that differs from `line` (a line of a UTF-8 or UTF-16 file
  // with a character beyond ASCII), and is emptied where it does not. False,
  // leaving both alone, when nothing is left.
  bool readLine(std::string& line, std::string* asRead = nullptr);
  // The line readLine would cut next, as a view valid until the reader moves
  // on, when the buffer holds it whole and it needs no conversion; false
  // otherwise. Reads nothing and takes nothing: a hint of what comes next,
  // never a line read.
  bool peekLine(std::string_view& line) const;
  // True when the next read would meet the end of the data or a Ctrl-Z.
  bool atEnd();
  // Once after the host failed a read, what it answered (else Ok); the data
  // ends there, and what was read before stays to be read. `reason` takes
  // the host's words for it.
  platform::HostStatus takeReadFailure(platform::HostReason& reason);
  bool readFailed() const { return readFailure_ != platform::HostStatus::Ok; }

  // True when the file has no mark, was read byte for byte, and is valid
  // UTF-8 throughout with a character of more than one byte. Reads what is
  // left of the file to tell (nothing is kept of it).
  bool utf8ReadAsCp437();

 private:
  // How the file ends its lines, decided by the first line-end byte met.
  enum class LineEnds {
    Undecided,
    Dos,   // the first is a CR: a CR ends a line, an LF right after it goes with it
    Unix,  // the first is an LF: an LF ends a line, a CR right before it goes with it
  };

  bool fillBuffer();
  void readChunk(std::string& text);
  int peekByte();
  void cutLine(std::string& line);
  bool wholeLineAhead(std::size_t& length, std::size_t& lineEnd) const;
  bool cutWholeLine(std::string& line);
  bool converting() const;

  std::unique_ptr<platform::ReadableFile> file_;
  UnmarkedText unmarked_ = UnmarkedText::Cp437;
  util::TextDecoder decoder_;
  LineEnds lineEnds_ = LineEnds::Undecided;
  std::string chunk_;   // the bytes of one host read
  std::string buffer_;  // the file's text, its mark left out, from position_ on
  // The text read ahead of buffer_, a host read each, until the file decides
  // whether it is UTF-8: read in pieces so that it costs its own size.
  std::deque<std::string> ahead_;
  std::string raw_;  // a UTF-8 line before it goes to code page 437, when no asRead
  std::size_t position_ = 0;
  bool dataEnded_ = false;   // the host has no more bytes, or a Ctrl-Z was met
  std::uint64_t taken_ = 0;  // bytes the host gave since the first byte
  std::uint64_t limit_ = 0;  // for a reading again: where the first one ended
  bool limited_ = false;
  bool grew_ = false;  // a reading again met bytes past the first one's end
  platform::HostStatus readFailure_ = platform::HostStatus::Ok;
  platform::HostReason failureReason_;
  bool everFailed_ = false;  // the data ended at a failure: not known to be UTF-8
};

}  // namespace tessarv::core
