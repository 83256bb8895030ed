// The host's files as the program sees them: DOS path texts in, whole files
// and directory facts out. This is the only door to the host's disk; the
// host's implementation lives in its folder (platform/posix/), test doubles in
// tests/support/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarv::platform {

// Why the host refused. The file layer above maps these onto its numbered
// codes; the mapping depends on the operation, so the host only says what
// happened.
enum class HostStatus {
  Ok,
  EmptyName,     // the path text is empty
  BadName,       // a DOS component breaks the naming rules, or the path is over-long
  NoDrive,       // "X:NAME" with an unmapped drive X
  NoPath,        // a directory on the way does not exist or is not a directory
  NotFound,      // the last component does not exist
  IsDirectory,   // the path names a directory (or something that is not a file)
  Locked,        // another program holds a lock that refuses this access
  ReadOnly,      // writing refused by permissions
  AccessDenied,  // any other permission refusal
  NoSpace,       // the disk did not take the whole write
  IoError,       // the device failed
  NoHandles,     // no file handle free
  Other,         // anything else
  NoMemory,      // the host ran out of memory for the request
};

// The host's own account of its latest refusal, beside the status it
// answered: what its error number or message says and the host path it was
// said of, for the sysop. Both empty when the host has nothing to add.
struct HostReason {
  std::string text;      // "Input/output error"
  std::string hostPath;  // "/srv/bbs/files/util/FILES.BBS"
  bool empty() const { return text.empty() && hostPath.empty(); }
};

// Identity of an open file, so the layer above can tell that two channels
// hold the same file. A list that does not exist yet is known by its
// directory's identity and the name it will take there.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string newName;
  bool operator==(const FileId&) const = default;
};

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `capacity` bytes into `buffer`; `got` is 0 at the end of the
  // data. Failures: IoError.
  virtual HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual FileId id() const = 0;
  // Why the latest read, rewind or change of sharing failed, in the host's
  // words; read right after it.
  virtual HostReason lastReason() const { return {}; }
  // Reads from the first byte again. Failures: IoError, Other.
  virtual HostStatus rewind() = 0;
  // Whether shareForReading can change this open's sharing: false where the
  // host fixes an open's sharing for its life (Windows), so that a probe's
  // open would refuse every other reader for as long as it is kept.
  virtual bool sharingChangeable() const = 0;
  // After an Exclusive open (the probe): lets other programs read the file
  // beside this open, as an ordinary read does, and keeps this open for
  // reading, so that the file the probe found is the one read. Only where
  // sharingChangeable(). Failures: Locked (another program took the file
  // between the two steps of the change: this open then holds nothing and is
  // let go).
  virtual HostStatus shareForReading() = 0;
};

// A list being written. It goes to a hidden temporary file beside the list's
// name (beside the final target of a symbolic link, so that the link stays a
// link) and takes that name only at commit, in one step: whoever opens the list
// meanwhile reads the whole earlier list, and a run that ends early leaves the
// earlier list as it was. Where the directory cannot take a new file, the list
// is written in place instead (writtenInPlace): its earlier content goes when
// the first output is written out.
//
// Output is taken in records (one text line with its line end each) and
// buffered. A record is never torn: when the disk cannot take a write, the
// file is cut back to the end of the last whole record and NoSpace (or
// IoError) is returned; that record and every later one are not in the file,
// and the failure sticks: every later append and sync answers it again.
//
// Use: any number of appends, then sync, commit and syncDirectory in that
// order; or discard at any point. Nothing may follow commit but
// syncDirectory, nor anything a discard. Destroying the object without a
// commit discards.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Failures: NoSpace, IoError (from writing out the buffer).
  virtual HostStatus append(std::string_view record) = 0;
  // The record of the parts joined and CR LF after them, as append takes it:
  // a list that buffers its output joins them straight into its buffer.
  virtual HostStatus appendLine(std::initializer_list<std::string_view> parts) {
    std::string record;
    for (const std::string_view part : parts) record.append(part);
    record.append("\r\n");
    return append(record);
  }
  // Writes out everything taken and has the host put it on the disk.
  // Failures: NoSpace, IoError.
  virtual HostStatus sync() = 0;
  // Puts the list under its name in one step: the new file replaces the
  // earlier list, or takes the free name. Only right after a sync that
  // succeeded. A list written in place has nothing left to do.
  // Failures: ReadOnly, AccessDenied, NoSpace, IoError, Other, and Locked
  // where the host refuses to replace a file that another program holds open
  // (Windows, after a wait); the name then still holds the earlier list, and
  // only discard is left.
  virtual HostStatus commit() = 0;
  // After commit: has the host put the new name on the disk (syncs the
  // directory that holds it), so that a power cut cannot bring the earlier
  // list back. A file system that cannot sync a directory is no failure.
  // Failures: IoError; the new list is under its name all the same.
  virtual HostStatus syncDirectory() = 0;
  // Ends the list without putting it in place: the new file is removed and the
  // name keeps the earlier list, or stays free. A list written in place drops
  // what it has not written out and keeps the rest. True when the name holds
  // what it held before the list was opened. No failures.
  virtual bool discard() = 0;
  // True when the directory could not take a new file, so the list is
  // written over the earlier one.
  virtual bool writtenInPlace() const = 0;
  // The earlier list's identity, or the name the new one will take: two names
  // of one list (a hard or symbolic link) give the same identity.
  virtual FileId id() const = 0;
  // What of the earlier list the new one could not take over, in words for
  // the sysop ("the earlier list's owner and group (Operation not
  // permitted)"); empty when it took all it should.
  virtual std::string notCarriedOver() const { return {}; }
};

// A file of the run's own with no name in any directory: the host removes it
// when it is closed, and also when the run is killed. For data that would
// otherwise fill memory.
class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  // Adds `data` at the end; after a failure the file may hold part of it.
  // Failures: NoSpace, IoError.
  virtual HostStatus append(std::string_view data) = 0;
  // Reads up to `capacity` bytes from `offset`; `got` is 0 past the end.
  // Failures: IoError.
  virtual HostStatus readAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                            std::size_t& got) = 0;
};

// Held by a run against a second run of the program that would write the
// same lists; released when destroyed.
class RunLock {
 public:
  virtual ~RunLock() = default;
};

// How an open for reading shares the file with other programs.
enum class ShareMode {
  Compatible,  // ordinary read: refused only while another program holds the file exclusively
  Exclusive,   // the probe: refused while any other program holds a lock on it, and held
               // against every other program's open until closed
};

// Facts of the first directory entry that a search found.
struct FoundFile {
  std::int64_t size = 0;
  std::uint16_t dosDate = 0;  // days 0-4, month 5-8, years since 1980 9-15
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing ordinary file for reading. A missing medium (a drive
  // without its disc) is NotFound; a name the host rejects (too long, too
  // many links) is BadName.
  // Failures: EmptyName, BadName, NoDrive, NoPath, NotFound, IsDirectory,
  // Locked, AccessDenied, NoHandles, NoMemory, IoError, Other.
  virtual HostStatus openRead(std::string_view dosPath, ShareMode share,
                              std::unique_ptr<ReadableFile>& out) = 0;

  // Opens the list `dosPath` names for writing (see WritableFile). The
  // earlier list, when there is one, is tested and left as it is: the open
  // is refused when another program holds a lock on it or when it has no
  // write permission bit. A symbolic link is followed to its final target; a
  // dangling link's target is created at commit.
  // Failures: EmptyName, BadName, NoDrive, NoPath, IsDirectory (also anything
  // else that is not an ordinary file), Locked, ReadOnly (also a new list in
  // a directory that cannot take a new file), AccessDenied, NoHandles,
  // NoSpace, Other.
  virtual HostStatus openWrite(std::string_view dosPath, std::unique_ptr<WritableFile>& out) = 0;

  // Takes the run lock of the current directory, where the lists are named,
  // without waiting: a hidden lock file there, made when absent and left in
  // place; where none can be made (a directory the run may not write), the
  // directory itself (POSIX) or a named mutex for it (Windows). Failures:
  // Locked (another run holds it); AccessDenied, ReadOnly, NoSpace, Other
  // when no lock can be taken at all: the run then goes on without it.
  virtual HostStatus lockRun(std::unique_ptr<RunLock>& out) = 0;

  // Removes the temporary files that runs stopped outright (SIGKILL, a power
  // cut) left for the list `dosPath` names, beside its final target. Only
  // while holding the run lock: without it a temporary file may belong to a
  // run under way. No failures: a file that cannot be removed stays.
  virtual void removeLeftovers(std::string_view dosPath) = 0;

  // The directory search: the first ordinary file that matches the path
  // (case ignored; "?" and "*" in the last component match 8.3 names DOS-style).
  // Directories, hidden entries and special files are never found. A path
  // that leads nowhere (absent, not a directory, a name the host rejects)
  // finds nothing. A search that the host could not answer (an I/O error, no
  // memory, no descriptor free) finds nothing too, and says so in
  // lastSearchStatus(). A host may answer from a directory's names as they
  // were at the start of the pass over it (the latest open of a file there):
  // a name that comes or goes meanwhile may show from the next pass.
  virtual std::optional<FoundFile> findFirst(std::string_view dosPath) = 0;

  // A hint that the file `dosPath` names (the next area's FILES.BBS) is to
  // be probed and opened soon and its directory searched: a host may begin
  // to read that directory now, beside the run. What it reads ahead is used
  // only while the directory's own time stamps still say it has not changed
  // (the facts of a file rewritten in place may then be those of the read
  // ahead, as they may be those of the pass's start). No failures: a hint the
  // host cannot use is dropped. The default ignores it.
  virtual void readAhead(std::string_view dosPath) { (void)dosPath; }

  // After findFirst found nothing: Ok when nothing is there, else the host's
  // failure that kept the search from answering (IoError, NoMemory,
  // NoHandles, Other), with its reason in lastReason().
  virtual HostStatus lastSearchStatus() const { return HostStatus::Ok; }

  // The host's reason for the latest refusal of openRead, openWrite, lockRun
  // or findFirst; read right after the call that failed, where its status is
  // mapped.
  virtual HostReason lastReason() const { return {}; }

  // A name as the host spells it, beyond DOS's rules (long names, several
  // dots, bytes from 128 up, no extension): the first ordinary file of the
  // directory `dosDirectory` (a DOS path text) whose name is `hostName`,
  // exactly when an entry has it, else equal to it ignoring a-z case; never
  // a short alias. Answered from the directory's name index, so a name that
  // is not there costs no call to the host; the index is as current as
  // findFirst's. Nothing for a name that isPlainHostName refuses, and for
  // what findFirst never finds. Any failure is simply "nothing found".
  virtual std::optional<FoundFile> findHostName(std::string_view dosDirectory,
                                                std::string_view hostName) = 0;

  // Makes a scratch file in the host's directory for temporary files.
  // Failures: NoPath (no such directory), ReadOnly, AccessDenied, NoSpace,
  // NoHandles, Other.
  virtual HostStatus openScratch(std::unique_ptr<ScratchFile>& out) = 0;

  // Where a DOS path text leads on the host, to tell the sysop: the absolute
  // host path, each component that exists under its host name and the rest as
  // written, so that a missing directory shows where it was looked for.
  // Nothing is opened, created or locked.
  // Failures: EmptyName, BadName, NoDrive (the path's drive letter names no
  // host directory, whether or not a separator follows it).
  virtual HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) = 0;
};

}  // namespace tessarv::platform
