// The host's files as the program sees them: DOS path texts in, whole files
// and directory facts out. This is the only door to the host's disk; the
// host's implementation lives in its folder (platform/posix/), test doubles in
// tests/support/.
#pragma once

#include <cstddef>
#include <cstdint>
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
};

// Identity of an open file, so the layer above can tell that two channels
// hold the same file.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `capacity` bytes into `buffer`; `got` is 0 at the end of the
  // data. Failures: IoError.
  virtual HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual FileId id() const = 0;
};

// A list being written. Output is taken in records (one text line with its
// line end each) and buffered. The file's earlier content is replaced only
// when the first output is written out. A record is never torn: when the disk
// cannot take a write, the file is cut back to the end of the last whole record
// and NoSpace (or IoError) is returned; that record and every later one are
// not in the file.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Failures: NoSpace, IoError (from writing out the buffer).
  virtual HostStatus append(std::string_view record) = 0;
  // Writes out everything buffered. Failures: as append.
  virtual HostStatus flush() = 0;
  // Flushes and releases the file; the object is unusable afterwards.
  virtual HostStatus close() = 0;
  virtual FileId id() const = 0;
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

  // Opens an existing ordinary file for reading.
  // Failures: EmptyName, BadName, NoDrive, NoPath, NotFound, IsDirectory,
  // Locked, AccessDenied, NoHandles, Other.
  virtual HostStatus openRead(std::string_view dosPath, ShareMode share,
                              std::unique_ptr<ReadableFile>& out) = 0;

  // Opens a file for writing, creating it when absent. An existing file keeps
  // its content until the first output is written out.
  // Failures: EmptyName, BadName, NoDrive, NoPath, IsDirectory, Locked,
  // ReadOnly, AccessDenied, NoHandles, NoSpace, Other.
  virtual HostStatus openWrite(std::string_view dosPath, std::unique_ptr<WritableFile>& out) = 0;

  // The directory search: the first ordinary file that matches the path
  // (case ignored; "?" and "*" in the last component match 8.3 names DOS-style).
  // Directories, hidden entries and special files are never found. Any failure
  // is simply "nothing found".
  virtual std::optional<FoundFile> findFirst(std::string_view dosPath) = 0;

  // Where a DOS path text leads on the host, to tell the sysop: the absolute
  // host path, each component that exists under its host name and the rest as
  // written, so that a missing directory shows where it was looked for.
  // Nothing is opened, created or locked.
  // Failures: EmptyName, BadName, NoDrive (the path's drive letter names no
  // host directory, whether or not a separator follows it).
  virtual HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) = 0;
};

}  // namespace tessarv::platform
