#include "core/channels.h"

#include <algorithm>

#include "core/host_status_code.h"
#include "core/interruption.h"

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

// A rename that the host refuses is an access error when permissions say no.
// A list that another program holds open past the host's wait (Windows) is
// treated as one locked at the open: that list keeps its earlier content.
FileErrorCode commitCode(HostStatus status) {
  switch (status) {
    case HostStatus::Locked:
      return FileErrorCode::PermissionDenied;
    case HostStatus::ReadOnly:
    case HostStatus::AccessDenied:
    case HostStatus::IsDirectory:
      return FileErrorCode::PathFileAccessError;
    default:
      return writeOutCode(status);
  }
}

// How a file read ends its lines, decided by the first line-end byte met.
enum class LineEnds {
  Undecided,
  Dos,   // the first is a CR: a CR ends a line, an LF right after it goes with it
  Unix,  // the first is an LF: an LF ends a line, a CR right before it goes with it
};

}  // namespace

struct Channels::Slot {
  std::unique_ptr<platform::ReadableFile> reader;
  LineEnds lineEnds = LineEnds::Undecided;
  std::unique_ptr<platform::WritableFile> writer;
  std::string buffer;
  std::size_t position = 0;
  bool dataEnded = false;  // the host has no more bytes, or a Ctrl-Z was met
  std::string record;      // the line being written, reused from line to line
  bool committed = false;  // the list is under its name
  // The file as the board names it, and the lines read from it; both kept
  // after closing, for naming where a failure was met.
  std::string name;
  long linesRead = 0;
};

Channels::Channels(platform::FileSystem& files, ErrorPolicy& policy)
    : files_(files), policy_(policy) {}

Channels::~Channels() {
  closeAllQuietly();
}

bool Channels::fail(FileErrorCode code, std::string_view name, long line, std::string_view reason) {
  policy_.handleFileError(code, name, line, reason);
  return false;
}

// Only a number cast from outside the six roles lies out of range.
bool Channels::valid(Channel channel) {
  const int number = static_cast<int>(channel);
  return number >= 1 && number <= kCount;
}

std::size_t Channels::index(Channel channel) {
  return static_cast<std::size_t>(static_cast<int>(channel) - 1);
}

Channels::Slot& Channels::slot(Channel channel) {
  auto& p = slots_[index(channel)];
  if (!p) p = std::make_unique<Slot>();
  return *p;
}

const Channels::Slot* Channels::findSlot(Channel channel) const {
  if (!valid(channel)) return nullptr;
  const auto& p = slots_[index(channel)];
  if (!p || (!p->reader && !p->writer)) return nullptr;
  return p.get();
}

bool Channels::isOpen(Channel channel) const {
  return findSlot(channel) != nullptr;
}

bool Channels::isOpenForWriting(Channel channel) const {
  const Slot* s = findSlot(channel);
  return s && s->writer;
}

bool Channels::openForReading(Channel channel, std::string_view name, platform::ShareMode share) {
  stopIfInterrupted();
  if (!valid(channel) || name.empty()) {
    return fail(FileErrorCode::BadFileNameOrNumber, name);
  }
  if (isOpen(channel)) return fail(FileErrorCode::FileAlreadyOpen, name);
  std::unique_ptr<platform::ReadableFile> reader;
  HostStatus status = files_.openRead(name, share, reader);
  if (status != HostStatus::Ok) {
    return fail(openReadCode(status), name, 0, reasonText(files_.lastReason()));
  }
  Slot& s = slot(channel);
  s.reader = std::move(reader);
  s.buffer.clear();
  s.position = 0;
  s.dataEnded = false;
  s.lineEnds = LineEnds::Undecided;
  s.name.assign(name);
  s.linesRead = 0;
  return true;
}

bool Channels::openRead(Channel channel, std::string_view name) {
  return openForReading(channel, name, platform::ShareMode::Compatible);
}

bool Channels::openProbe(Channel channel, std::string_view name) {
  return openForReading(channel, name, platform::ShareMode::Exclusive);
}

bool Channels::openWrite(Channel channel, std::string_view name) {
  stopIfInterrupted();
  if (!valid(channel) || name.empty()) {
    return fail(FileErrorCode::BadFileNameOrNumber, name);
  }
  if (isOpen(channel)) return fail(FileErrorCode::FileAlreadyOpen, name);
  std::unique_ptr<platform::WritableFile> writer;
  HostStatus status = files_.openWrite(name, writer);
  if (status != HostStatus::Ok) {
    return fail(openWriteCode(status), name, 0, reasonText(files_.lastReason()));
  }
  for (int other = 1; other <= kCount; ++other) {
    const Slot* s = findSlot(static_cast<Channel>(other));
    if (!s) continue;
    platform::FileId id = s->writer ? s->writer->id() : s->reader->id();
    if (id == writer->id()) {
      // Nothing was written, so the file keeps its content.
      writer->discard();
      return fail(FileErrorCode::FileAlreadyOpen, name);
    }
  }
  Slot& s = slot(channel);
  s.writer = std::move(writer);
  s.committed = false;
  s.name.assign(name);
  s.linesRead = 0;
  fates_[index(channel)] = ListFate::Pending;
  return true;
}

bool Channels::fillBuffer(Slot& s) {
  if (s.position >= s.buffer.size()) {
    s.buffer.clear();
    s.position = 0;
  }
  while (!s.dataEnded && s.buffer.size() <= s.position) {
    std::size_t old = s.buffer.size();
    s.buffer.resize(old + kReadBuffer);
    std::size_t got = 0;
    HostStatus status = s.reader->read(s.buffer.data() + old, kReadBuffer, got);
    s.buffer.resize(old + got);
    if (status != HostStatus::Ok) {
      s.dataEnded = true;
      policy_.handleFileError(inputCode(status), s.name, s.linesRead + 1,
                              reasonText(s.reader->lastReason()));
      return false;
    }
    if (got == 0) {
      s.dataEnded = true;
      break;
    }
    auto fresh = s.buffer.begin() + static_cast<std::ptrdiff_t>(old);
    // Ctrl-Z ends the data for good.
    auto z = std::find(fresh, s.buffer.end(), kCtrlZ);
    if (z != s.buffer.end()) {
      s.buffer.erase(z, s.buffer.end());
      s.dataEnded = true;
    }
    // NUL bytes are dropped before anything else looks at the data, so they
    // neither part a CR from its LF nor make a line of their own.
    s.buffer.erase(std::remove(fresh, s.buffer.end(), '\0'), s.buffer.end());
  }
  return s.buffer.size() > s.position;
}

// The next byte without taking it, or -1 at the end of the data.
int Channels::peekByte(Slot& s) {
  if (s.position >= s.buffer.size() && !fillBuffer(s)) return -1;
  if (s.position >= s.buffer.size()) return -1;
  return static_cast<unsigned char>(s.buffer[s.position]);
}

bool Channels::readLine(Channel channel, std::string& line) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (s.writer) return fail(FileErrorCode::InputPastEndOfFile, s.name);
  if (peekByte(s) < 0) return fail(FileErrorCode::InputPastEndOfFile, s.name, s.linesRead + 1);

  // Built in the caller's variable, which keeps its storage from line to line.
  std::string& text = line;
  text.clear();
  for (;;) {
    // Copy the plain run up to the next byte that needs a decision.
    std::size_t end = s.position;
    while (end < s.buffer.size() && !needsDecision(s.buffer[end])) ++end;
    text.append(s.buffer, s.position, end - s.position);
    s.position = end;
    int c = peekByte(s);
    if (c < 0) break;
    if (c != '\r' && c != '\n') continue;  // a refill brought plain bytes
    ++s.position;
    // Files written with a Unix host's own tools end their lines in LF alone;
    // whatever came first decides for the whole file, so a file whose first
    // line ends in CR reads exactly as on DOS.
    if (s.lineEnds == LineEnds::Undecided) {
      s.lineEnds = c == '\n' ? LineEnds::Unix : LineEnds::Dos;
    }
    if (s.lineEnds == LineEnds::Unix) {
      if (c == '\n') break;
      if (peekByte(s) == '\n') {
        ++s.position;
        break;
      }
      text += '\r';  // a CR not followed by an LF is text
      continue;
    }
    if (c == '\r') {
      if (peekByte(s) == '\n') ++s.position;
      break;
    }
    // A line feed stays in the text; when it does not follow a carriage
    // return, a carriage return right after it stays too (a line feed after
    // such a kept carriage return does follow one, so it keeps nothing).
    const bool followsCr = !text.empty() && text.back() == '\r';
    text += '\n';
    if (!followsCr && peekByte(s) == '\r') {
      ++s.position;
      text += '\r';
    }
  }
  ++s.linesRead;
  lastRead_ = channel;
  return true;
}

FilePlace Channels::lastReadPlace() const {
  if (!valid(lastRead_)) return {};
  const auto& p = slots_[static_cast<std::size_t>(static_cast<int>(lastRead_) - 1)];
  return FilePlace{p->name, p->linesRead, {}};
}

bool Channels::atEnd(Channel channel) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (s.writer) return fail(FileErrorCode::BadFileMode, s.name);
  return peekByte(s) < 0;
}

bool Channels::writeLine(Channel channel, std::string_view text) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (!s.writer) return fail(FileErrorCode::BadFileMode, s.name);
  std::string& record = s.record;
  record.assign(text);
  record.append("\r\n");
  HostStatus status = s.writer->append(record);
  if (status != HostStatus::Ok) return fail(writeOutCode(status), s.name);
  return true;
}

Channels::Slot* Channels::findWriter(Channel channel) {
  const Slot* found = findSlot(channel);
  if (!found) {
    fail(FileErrorCode::BadFileNameOrNumber);
    return nullptr;
  }
  Slot& s = slot(channel);
  if (!s.writer) {
    fail(FileErrorCode::BadFileMode, s.name);
    return nullptr;
  }
  return &s;
}

bool Channels::sync(Channel channel) {
  stopIfInterrupted();
  Slot* s = findWriter(channel);
  if (!s) return false;
  HostStatus status = s->writer->sync();
  if (status != HostStatus::Ok) return fail(writeOutCode(status), s->name);
  return true;
}

bool Channels::commit(Channel channel) {
  Slot* s = findWriter(channel);
  if (!s) return false;
  if (s->committed) return true;
  HostStatus status = s->writer->commit();
  if (status != HostStatus::Ok) return fail(commitCode(status), s->name);
  s->committed = true;
  fates_[index(channel)] = ListFate::Replaced;
  return true;
}

// Frees a channel. Syncing a committed list's directory can fail; the
// failure is reported unless the run is already ending.
void Channels::release(Channel channel, bool quietly) {
  auto& p = slots_[index(channel)];
  if (!p) return;
  p->reader.reset();
  if (!p->writer) return;
  auto writer = std::move(p->writer);
  if (p->committed) {
    HostStatus status = writer->syncDirectory();
    writer.reset();
    if (status != HostStatus::Ok && !quietly) fail(writeOutCode(status), p->name);
    return;
  }
  fates_[index(channel)] = writer->discard() ? ListFate::Kept : ListFate::Cut;
}

void Channels::close(Channel channel) {
  if (!isOpen(channel)) return;
  release(channel, false);
}

void Channels::closeAll() {
  for (int channel = 1; channel <= kCount; ++channel) close(static_cast<Channel>(channel));
}

void Channels::closeAllQuietly() {
  for (int channel = 1; channel <= kCount; ++channel) release(static_cast<Channel>(channel), true);
}

bool Channels::writtenInPlace(Channel channel) const {
  const Slot* s = findSlot(channel);
  return s && s->writer && s->writer->writtenInPlace();
}

ListFate Channels::fate(Channel channel) const {
  return valid(channel) ? fates_[index(channel)] : ListFate::None;
}

}  // namespace tessarv::core
