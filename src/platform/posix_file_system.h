// The host's files on a POSIX system, named by DOS path texts.
//
// How a DOS path text finds a host file:
// - "\" and "/" both separate components; empty components (a doubled or a
//   trailing separator) are ignored, and a text that ends in a separator, or
//   has no component, names a directory.
// - A leading drive "X:" (either case) starts at the host directory that the
//   drive map gives for X, whether or not a separator follows ("X:NAME" and
//   "X:\NAME" both). An unmapped drive is refused: "X:NAME" as a missing drive,
//   "X:\NAME" as a missing path. Without a drive, a text that begins with a
//   separator starts at the host root "/", any other at the current directory.
// - Every component is looked up by its exact name first; when no entry has
//   it, by the first entry in the directory's order that equals it ignoring
//   the case of a-z. "." and ".." keep their host meaning.
// - As on DOS, "README." names the file "README" without an extension.
// - The naming rules (see parseDosPath) apply to the DOS text only, never to
//   a mapped drive's directory or the current directory. A name part longer
//   than eight characters is accepted, since host names may be long.
// - A missing or non-directory component on the way is a missing path; a
//   missing last component is a missing file.
//
// Sharing: the host's advisory whole-file locks stand in for DOS file
// sharing. An ordinary read holds a shared lock, the probe and every write an
// exclusive one, each taken without waiting and held until the file is
// closed; a lock held by another program refuses the open. Programs that take
// no locks are not stopped. On a file system without locks the files open
// unlocked.
#pragma once

#include <array>
#include <ctime>
#include <map>
#include <string>

#include "platform/directory_index.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace tessarv::platform {

// Host directory of each mapped drive letter ('A' to 'Z').
using DriveMap = std::map<char, std::string>;

// What the host was asked to do when it refused; the same error number means
// different things for different requests.
enum class HostRequest {
  kLookup,     // finding or examining an entry
  kOpenRead,   // opening an existing file for reading
  kOpenWrite,  // opening an existing file for writing
  kCreate,     // creating a file
  kLock,       // taking a lock
  kTransfer,   // reading, writing or cutting an open file
};

// The one translation of the host's error numbers.
HostStatus statusFromErrno(int error, HostRequest request);

// The DOS date word of a host time, by the local calendar, clamped to the
// word's range 1 January 1980 to 31 December 2107.
std::uint16_t dateWordFromTime(std::time_t time);

class PosixFileSystem : public FileSystem {
 public:
  // Letters are taken in either case; empty directories leave a drive unmapped.
  explicit PosixFileSystem(const DriveMap& drives = {});

  // The drives named by the environment: TESSARV_DRIVE_X=<host directory>
  // maps drive X (X from A to Z).
  static DriveMap driveMapFromEnvironment();

  HostStatus openRead(std::string_view dosPath, ShareMode share,
                      std::unique_ptr<ReadableFile>& out) override;
  HostStatus openWrite(std::string_view dosPath, std::unique_ptr<WritableFile>& out) override;
  std::optional<FoundFile> findFirst(std::string_view dosPath) override;

  // For tests: the name indexes kept.
  const DirectoryIndexCache& indexes() const { return indexes_; }

 private:
  HostStatus walkDirectories(const DosPath& path, std::string& directory);
  HostStatus findEntry(const std::string& directory, const std::string& component,
                       std::string& hostName);

  std::array<std::string, 26> drives_;
  DirectoryIndexCache indexes_;
};

}  // namespace tessarv::platform
