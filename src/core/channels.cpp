/*
 * Keeps numbered channels, where one slot per channel holds either a line reader or a list being
 * written. Opening checks the channel number, the name and that the channel is free, then asks the
 * host for the file and fills the slot; reading, writing and closing go through that slot.
 * Failures go to the error policy and come back as false, so the policy decides what a failure
 * means and the caller just carries on. A written list counts as replaced only after commit(), and
 * closing it before that discards it.
 */
#include "core/channels.h"

#include "core/host_status_code.h"
#include "core/interruption.h"
#include "core/line_reader.h"

namespace tessarv::core {

using platform::HostStatus;

// A channel is open while its reader is open or its writer is set. The slot itself outlives
// closing, so findSlot() has to test both and not just the pointer.
struct Channels::Slot {
  LineReader reader;
  std::unique_ptr<platform::WritableFile> writer;
  bool committed = false;  // the list is under its name
  // The file as the board names it, and the lines read from it; both kept
  // after closing, for naming where a failure was met.
  std::string name;
  long linesRead = 0;
  bool noteUtf8 = false;  // name the file if it proves to be UTF-8 read as code page 437
};

Channels::Channels(platform::FileSystem& files, ErrorPolicy& policy)
    : files_(files), policy_(policy) {}

// Quiet, so that no error policy is called from a destructor. A list not committed by now is
// discarded.
Channels::~Channels() {
  closeAllQuietly();
}

// The result is false every time, so a caller can report and return in one statement. If the
// policy returns, the operation has simply failed.
bool Channels::fail(FileErrorCode code, std::string_view name, long line, std::string_view reason) {
  policy_.handleFileError(code, name, line, reason);
  return false;
}

// Only a number cast from outside the six roles lies out of range.
bool Channels::valid(Channel channel) {
  const int number = static_cast<int>(channel);
  return number >= 1 && number <= kCount;
}

// Role 1 goes to element 0. The number must have passed valid() first, because 0 would wrap round
// to a huge unsigned index.
std::size_t Channels::index(Channel channel) {
  return static_cast<std::size_t>(static_cast<int>(channel) - 1);
}

// Makes the slot on first use and never removes it. Call it only with a valid channel; to ask
// whether something is open, use findSlot(), which creates nothing.
Channels::Slot& Channels::slot(Channel channel) {
  auto& p = slots_[index(channel)];
  if (!p) p = std::make_unique<Slot>();
  return *p;
}

const Channels::Slot* Channels::findSlot(Channel channel) const {
  if (!valid(channel)) return nullptr;
  const auto& p = slots_[index(channel)];
  if (!p || (!p->reader.isOpen() && !p->writer)) return nullptr;
  return p.get();
}

bool Channels::isOpen(Channel channel) const {
  return findSlot(channel) != nullptr;
}

bool Channels::isOpenForWriting(Channel channel) const {
  const Slot* s = findSlot(channel);
  return s && s->writer;
}

// Applies to later opens, as a reader is given its setting when it starts. The address of
// `warnings` is kept and used when a file is closed, so the object must live that long.
void Channels::chooseUnmarkedText(UnmarkedText unmarked, Warnings& warnings) {
  unmarked_ = unmarked;
  warnings_ = &warnings;
}

bool Channels::openForReading(Channel channel, std::string_view name, platform::ShareMode share,
                              UnmarkedText unmarked) {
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
  // The slot is touched only after the host has opened the file. A failed open therefore leaves
  // the name and line count of the channel's previous file in place.
  Slot& s = slot(channel);
  s.reader.start(std::move(reader), unmarked);
  s.name.assign(name);
  s.linesRead = 0;
  s.noteUtf8 = false;
  return true;
}

bool Channels::openRead(Channel channel, std::string_view name) {
  if (!openForReading(channel, name, platform::ShareMode::Compatible, unmarked_)) return false;
  // The check is worth making only when unmarked text is taken as code page 437 and there is
  // somewhere to send the message. noteUtf8() uses warnings_ without testing it and relies on this
  // condition.
  slot(channel).noteUtf8 = warnings_ != nullptr && unmarked_ == UnmarkedText::Cp437;
  return true;
}

// Reads unmarked text as code page 437 whatever chooseUnmarkedText() set, and leaves the UTF-8
// note off.
bool Channels::openProbe(Channel channel, std::string_view name) {
  return openForReading(channel, name, platform::ShareMode::Exclusive, UnmarkedText::Cp437);
}

bool Channels::openProbed(Channel channel, std::string_view name) {
  stopIfInterrupted();
  if (!valid(channel) || name.empty()) {
    return fail(FileErrorCode::BadFileNameOrNumber, name);
  }
  if (isOpen(channel)) return fail(FileErrorCode::FileAlreadyOpen, name);
  std::unique_ptr<platform::ReadableFile> probe;
  const HostStatus status = files_.openRead(name, platform::ShareMode::Exclusive, probe);
  if (status != HostStatus::Ok) {
    return fail(openReadCode(status), name, 0, reasonText(files_.lastReason()));
  }
  return keepForReading(channel, name, std::move(probe));
}

// First half of a pair with openHeld(). An earlier hold is dropped before anything can fail, so
// after a failure nothing is held.
bool Channels::probeAndHold(std::string_view name) {
  stopIfInterrupted();
  heldFile_.reset();
  holding_ = false;
  if (name.empty()) return fail(FileErrorCode::BadFileNameOrNumber, name);
  std::unique_ptr<platform::ReadableFile> probe;
  const HostStatus status = files_.openRead(name, platform::ShareMode::Exclusive, probe);
  if (status != HostStatus::Ok) {
    return fail(openReadCode(status), name, 0, reasonText(files_.lastReason()));
  }
  // A probe that shares nothing for as long as it is kept is let go now.
  if (probe->sharingChangeable()) heldFile_ = std::move(probe);
  // heldFile_ may be empty while holding_ is true: the name alone is then held, and openHeld()
  // opens the file anew.
  heldName_.assign(name);
  holding_ = true;
  return true;
}

bool Channels::openHeld(Channel channel) {
  stopIfInterrupted();
  if (!holding_ || !valid(channel)) return fail(FileErrorCode::BadFileNameOrNumber);
  // A hold is good for one try. Whether or not the open below succeeds, another openHeld() needs a
  // new probeAndHold().
  holding_ = false;
  if (isOpen(channel)) {
    heldFile_.reset();
    return fail(FileErrorCode::FileAlreadyOpen, heldName_);
  }
  return keepForReading(channel, heldName_, std::move(heldFile_));
}

// The probe's open, when the host can share it, else a second open.
bool Channels::keepForReading(Channel channel, std::string_view name,
                              std::unique_ptr<platform::ReadableFile> probe) {
  stopIfInterrupted();
  HostStatus status = HostStatus::Ok;
  platform::HostReason reason;
  if (probe && probe->sharingChangeable()) {
    status = probe->shareForReading();
    if (status != HostStatus::Ok) reason = probe->lastReason();
  } else {
    // The exclusive probe has to be let go before the second open, which it could otherwise block.
    probe.reset();
    status = files_.openRead(name, platform::ShareMode::Compatible, probe);
    if (status != HostStatus::Ok) reason = files_.lastReason();
  }
  if (status != HostStatus::Ok) {
    // The reason was copied out above, since a probe that failed to share takes its own record of
    // it along when it goes.
    probe.reset();
    return fail(openReadCode(status), name, 0, reasonText(reason));
  }
  Slot& s = slot(channel);
  s.reader.start(std::move(probe), unmarked_);
  s.name.assign(name);
  s.linesRead = 0;
  s.noteUtf8 = warnings_ != nullptr && unmarked_ == UnmarkedText::Cp437;
  return true;
}

bool Channels::rewind(Channel channel) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (s.writer) return fail(FileErrorCode::BadFileMode, s.name);
  platform::HostReason reason;
  const HostStatus status = s.reader.restart(reason);
  // Zeroed even when the restart failed, so later messages count from the top of the file again.
  s.linesRead = 0;
  if (status != HostStatus::Ok) {
    return fail(inputCode(status), s.name, 0, reasonText(reason));
  }
  return true;
}

bool Channels::grewSinceFirstReading(Channel channel) {
  const Slot* found = findSlot(channel);
  return found != nullptr && !found->writer && found->reader.grewSinceFirstReading();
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
  // Compares file identities, not names, so a file already open under another spelling or through
  // a link is found too. The channel being opened is not open yet and so cannot match itself.
  for (int other = 1; other <= kCount; ++other) {
    const Slot* s = findSlot(static_cast<Channel>(other));
    if (!s) continue;
    platform::FileId id = s->writer ? s->writer->id() : s->reader.id();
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

bool Channels::readLine(Channel channel, std::string& line, std::string* asRead) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (s.writer) return fail(FileErrorCode::InputPastEndOfFile, s.name);
  const bool read = s.reader.readLine(line, asRead);
  reportReadFailure(s);
  if (!read) return fail(FileErrorCode::InputPastEndOfFile, s.name, s.linesRead + 1);
  ++s.linesRead;
  lastRead_ = channel;
  return true;
}

// A host read that failed ends the file's data where it failed.
void Channels::reportReadFailure(Slot& s) {
  if (!s.reader.readFailed()) return;  // the case of every line
  platform::HostReason reason;
  const HostStatus failure = s.reader.takeReadFailure(reason);
  if (failure != HostStatus::Ok) {
    // Called before the count goes up, so linesRead + 1 is the line being read. Nothing is
    // returned: the caller goes on with whatever data came before the failure.
    policy_.handleFileError(inputCode(failure), s.name, s.linesRead + 1, reasonText(reason));
  }
}

FilePlace Channels::lastReadPlace() const {
  // Once a line has been read the slot exists for good, so the place can still be named after the
  // file is closed.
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
  // Looking for the end can itself meet a failed host read, so the failure is collected right
  // after it. False also comes back for a channel that is not open for reading.
  const bool end = s.reader.atEnd();
  reportReadFailure(s);
  return end;
}

// atEnd() and readLine() in one step, for loops over a file. Unlike those two, it returns false
// without an error when the channel is closed.
bool Channels::nextLine(Channel channel, std::string& line, std::string* asRead) {
  if (!valid(channel)) return false;
  Slot* const s = slots_[index(channel)].get();
  if (!s || (!s->reader.isOpen() && !s->writer)) return false;
  stopIfInterrupted();
  if (s->writer) {
    // The same two errors, in the same order, that atEnd() followed by readLine() would report on
    // a channel open for writing.
    fail(FileErrorCode::BadFileMode, s->name);
    return fail(FileErrorCode::InputPastEndOfFile, s->name);
  }
  const bool end = s->reader.atEnd();
  reportReadFailure(*s);
  if (end) return false;
  // Data is there, so the line is: only a failure past it is still to tell.
  s->reader.readLine(line, asRead);
  reportReadFailure(*s);
  ++s->linesRead;
  lastRead_ = channel;
  return true;
}

// Leaves the line count and lastRead_ alone and reports nothing, so the next read sees the same
// line.
bool Channels::peekLine(Channel channel, std::string_view& line) const {
  if (!valid(channel)) return false;
  const Slot* const s = slots_[index(channel)].get();
  return s != nullptr && s->reader.isOpen() && s->reader.peekLine(line);
}

bool Channels::writeLine(Channel channel, std::string_view text) {
  return writeLine(channel, {text});
}

bool Channels::writeLine(Channel channel, std::initializer_list<std::string_view> parts) {
  stopIfInterrupted();
  const Slot* found = findSlot(channel);
  if (!found) return fail(FileErrorCode::BadFileNameOrNumber);
  Slot& s = slot(channel);
  if (!s.writer) return fail(FileErrorCode::BadFileMode, s.name);
  HostStatus status = s.writer->appendLine(parts);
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
  // A second commit succeeds without touching the file. The writer stays in the slot until close,
  // when release() syncs the directory.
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
  // Must come before reader.stop(), while the reader is still open to be asked about its text.
  if (!quietly && p->noteUtf8 && p->reader.isOpen()) noteUtf8(channel, *p);
  p->noteUtf8 = false;
  p->reader.stop();
  if (!p->writer) return;
  // Taken out of the slot first, so the channel already counts as closed when a failure below
  // reaches the policy.
  auto writer = std::move(p->writer);
  if (p->committed) {
    HostStatus status = writer->syncDirectory();
    writer.reset();
    if (status != HostStatus::Ok && !quietly) fail(writeOutCode(status), p->name);
    return;
  }
  // Only an uncommitted list gets here. A committed one stays Replaced even if syncing its
  // directory failed.
  fates_[index(channel)] = writer->discard() ? ListFate::Kept : ListFate::Cut;
}

// Told when the file is let go, when all of it has been seen.
void Channels::noteUtf8(Channel channel, Slot& s) {
  if (!s.reader.utf8ReadAsCp437()) return;
  std::string text = shownText(s.name) +
                     ": UTF-8 text read as code page 437 (an accented letter shows as two or "
                     "three characters); --input-charset=utf-8 reads it as UTF-8";
  if (channel == Channel::Probe) {
    warnings_->notice(std::move(text));
  } else {
    warnings_->warn(std::move(text));
  }
}

void Channels::close(Channel channel) {
  if (!isOpen(channel)) return;
  release(channel, false);
}

void Channels::closeAll() {
  heldFile_.reset();
  holding_ = false;
  for (int channel = 1; channel <= kCount; ++channel) close(static_cast<Channel>(channel));
}

// Calls release() directly, also for channels that are closed or were never used; there it finds
// no writer and leaves the fate as it was.
void Channels::closeAllQuietly() {
  heldFile_.reset();
  holding_ = false;
  for (int channel = 1; channel <= kCount; ++channel) release(static_cast<Channel>(channel), true);
}

// Answers only while the list is open, so ask before close(). The fate, by contrast, can be asked
// afterwards.
bool Channels::writtenInPlace(Channel channel) const {
  const Slot* s = findSlot(channel);
  return s && s->writer && s->writer->writtenInPlace();
}

std::string Channels::notCarriedOver(Channel channel) const {
  const Slot* s = findSlot(channel);
  return s && s->writer ? s->writer->notCarriedOver() : std::string();
}

ListFate Channels::fate(Channel channel) const {
  return valid(channel) ? fates_[index(channel)] : ListFate::None;
}

}  // namespace tessarv::core
