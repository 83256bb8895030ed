// Channels 1 to 6: the program's open text files, each with the mode it was
// opened in. Every operation reports its failure to the error policy and
// answers whether its step was carried out, so a skipped failure leaves no
// trace but the policy's last code: a failed open leaves the channel free, a
// failed read leaves the caller's variable alone, a failed write writes none of
// its line, a failed end-of-file test answers "more data". Opening, reading,
// testing, writing and syncing first stop the run when a stop signal has come
// (RunInterrupted); putting a list in place and closing never do, so that a
// run past its first rename always finishes the second.
//
// A file opened for writing is a list: it takes its name only through sync
// and commit, and closing it before that gives it up, so that its name keeps
// what it held.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error_policy.h"
#include "core/line_reader.h"
#include "core/warnings.h"
#include "platform/file_system.h"

namespace tessarv::core {

// The six channels and what each carries. The numbers are the program's own
// and stay as they were on DOS.
enum class Channel : int {
  Probe = 1,               // TESSARV.CFG while loading, the file probe, FILES.BBS in a scan pass
  AllFiles = 2,            // ALLFILES.LST
  NewFiles = 3,            // NEWFILES.LST
  AllHeaderOrControl = 4,  // the ALLFILES header while the lists are set up, then FLSEARCH.CTL
  NewHeader = 5,           // the NEWFILES header while the lists are set up
  Template = 6,            // the area header template while a block is written
};

// What became of the list last opened for writing on a channel.
enum class ListFate {
  None,      // no list was opened on the channel
  Pending,   // open, not yet put in place
  Replaced,  // put under its name whole
  Kept,      // given up: its name holds what it held before the open
  Cut,       // written in place and given up part-way: its name holds part of it
};

class Channels {
 public:
  static constexpr int kCount = 6;

  Channels(platform::FileSystem& files, ErrorPolicy& policy);
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // How a file opened with openRead, openProbed or openHeld (FILES.BBS,
  // FLSEARCH.CTL, header files, templates) is read when it begins with no
  // byte order mark; a file
  // opened with openProbe (TESSARV.CFG) is code page 437 without one. With
  // Cp437, each such file that proves to be UTF-8 throughout is named once
  // in `warnings` when it is closed (reading what is left of it to tell): a
  // notice for a FILES.BBS on the probe channel, a warning for the others.
  void chooseUnmarkedText(UnmarkedText unmarked, Warnings& warnings);

  // Opens an existing file for reading with the ordinary sharing.
  // Failures: 52 empty name, 64 malformed name, 68 missing drive, 55 channel in
  // use, 76 missing directory, 70 locked by another program, 75 other access
  // refusal (a directory, say), 53 anything else.
  bool openRead(Channel channel, std::string_view name);
  // As openRead, with exclusive sharing held until the channel is closed.
  bool openProbe(Channel channel, std::string_view name);
  // Probes `name` (openProbe) and keeps that open for reading on `channel`,
  // so that the file read is the one the probe found: the probe's hold turns
  // into an ordinary reader's (platform::ReadableFile::shareForReading).
  // Where the host fixes an open's sharing for its life, the probe is let go
  // and the file opened again as openRead does, so another program may take
  // it in between. Failures: the probe's, as openRead; then 70 when another
  // program took the file during the change of its sharing, or the second
  // open's, as openRead.
  bool openProbed(Channel channel, std::string_view name);
  // Probes `name` for a channel still in use: the probe's open waits
  // outside the table (where the host fixes its sharing, only its name) until
  // openHeld. Failures: the probe's, as openRead; nothing is held then.
  bool probeAndHold(std::string_view name);
  // Puts the file held by probeAndHold on `channel` for reading, as
  // openProbed does after its probe. Failures: 52 nothing held; as
  // openProbed after its probe.
  bool openHeld(Channel channel);
  // Reads the file open on `channel` from its first line again, and no
  // further than its first reading went (LineReader::restart). Failures: 52
  // channel not open, 54 open for writing, 57 the host failed (the data then
  // ends at once).
  bool rewind(Channel channel);
  // After a rewound file was read to where its first reading ended: whether
  // it holds more by now (LineReader::grewSinceFirstReading); false for a
  // channel that is not open for reading.
  bool grewSinceFirstReading(Channel channel);
  // Opens a list for writing; its earlier content stays until commit (or,
  // for a list written in place, until the first output is written out).
  // Failures: 52, 64, 68, 76, 70, 75 as above (75 also for a read-only
  // earlier list); 55 channel in use or the same file open on another
  // channel; 67 anything else.
  bool openWrite(Channel channel, std::string_view name);

  // Cuts the next text line as a LineReader does (core/line_reader.h), in
  // code page 437; `asRead`, when given, receives the line as the file holds
  // it (UTF-8) where that differs from `line`, and is emptied where it does
  // not. Failures: 52 channel not open, 62 nothing left or the channel is
  // open for writing; 57 the host failed the read (the data ends there).
  bool readLine(Channel channel, std::string& line, std::string* asRead = nullptr);
  // True when the next read would meet the end of the data or a Ctrl-Z.
  // Failures: 52 channel not open (answers false), 54 open for writing.
  bool atEnd(Channel channel);
  // The next line for a reading loop, in one call: false with no failure when
  // the channel is not open or its data has ended (at a Ctrl-Z too), else
  // the line as readLine cuts it. Failures: 57 the host failed a read (as
  // atEnd and readLine report it); 54 open for writing.
  bool nextLine(Channel channel, std::string& line, std::string* asRead = nullptr);
  // The line nextLine would give next, when the file's read buffer already
  // holds it whole (LineReader::peekLine), valid until the channel moves on;
  // false otherwise. No read, no failure, no stop check: only a hint.
  bool peekLine(Channel channel, std::string_view& line) const;
  // Writes the text and CR LF as one line. Failures: 52 channel not open,
  // 54 open for reading, 61 disk full, 57 device error.
  bool writeLine(Channel channel, std::string_view text);
  // The same for a line given in parts, joined straight into the list's
  // buffer (platform::WritableFile::appendLine).
  bool writeLine(Channel channel, std::initializer_list<std::string_view> parts);
  // Writes out a list and has the host put it on the disk. Failures: 52
  // channel not open, 54 open for reading, 61 disk full, 57 device error.
  bool sync(Channel channel);
  // Puts a synced list under its name in one step; the channel stays open
  // until closed. Failures: 52, 54 as above; 75 the rename refused by
  // permissions, 61 no room for the new name, 57 anything else; the name
  // then keeps the earlier list.
  bool commit(Channel channel);
  // Frees the channel. A list put in place has its directory synced first
  // (failure: 57, the list stays in place); any other list is given up and
  // its name keeps what it held. A free channel is no failure.
  void close(Channel channel);
  // Closes every open channel, lowest first.
  void closeAll();
  // For the end of a run that is already ending: closes everything and
  // reports nothing. Lists not yet put in place are given up.
  void closeAllQuietly();

  bool isOpen(Channel channel) const;
  bool isOpenForWriting(Channel channel) const;
  // True while the list open on the channel is written over the earlier one,
  // because its directory cannot take a new file.
  bool writtenInPlace(Channel channel) const;
  // What of the earlier list the list open on the channel could not take
  // over (platform::WritableFile::notCarriedOver); empty for none.
  std::string notCarriedOver(Channel channel) const;
  ListFate fate(Channel channel) const;

  // The latest line read, on any channel: its file as opened and its number
  // (1 for the first line). Empty before the first line is read.
  FilePlace lastReadPlace() const;

 private:
  struct Slot;
  static bool valid(Channel channel);
  static std::size_t index(Channel channel);
  Slot& slot(Channel channel);
  const Slot* findSlot(Channel channel) const;
  bool openForReading(Channel channel, std::string_view name, platform::ShareMode share,
                      UnmarkedText unmarked);
  bool keepForReading(Channel channel, std::string_view name,
                      std::unique_ptr<platform::ReadableFile> probe);
  void noteUtf8(Channel channel, Slot& s);
  bool fail(FileErrorCode code, std::string_view name = {}, long line = 0,
            std::string_view reason = {});
  void reportReadFailure(Slot& s);
  Slot* findWriter(Channel channel);
  void release(Channel channel, bool quietly);

  platform::FileSystem& files_;
  ErrorPolicy& policy_;
  std::array<std::unique_ptr<Slot>, kCount> slots_;
  std::array<ListFate, kCount> fates_{};
  Channel lastRead_ = Channel{};  // no channel until a line is read
  UnmarkedText unmarked_ = UnmarkedText::Cp437;
  Warnings* warnings_ = nullptr;  // where UTF-8 files read as code page 437 are named
  // What probeAndHold keeps for openHeld.
  std::unique_ptr<platform::ReadableFile> heldFile_;
  std::string heldName_;
  bool holding_ = false;
};

}  // namespace tessarv::core
