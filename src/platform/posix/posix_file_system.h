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
// Lookups (findFirst) keep the host directories they resolved open, a few at
// a time, with the directory's name index, so that a lookup in the same
// directory costs one status call, for the file, instead of a walk from the
// start; the facts of a file always come from the file itself. A lookup that
// finds nothing first checks that the directory's time stamps, identity and
// place are unchanged, so a file that appears, disappears or is renamed is
// seen at once. The directory and every one above it are checked in full
// when a file in it has been opened since the last lookup (as a scan does
// before each pass over FILES.BBS) and at least once a second; only a change
// that leaves every name found still there (an exact-case twin that appears
// beside a name found ignoring case, or a directory on the way moved as a
// whole) waits for that check. A directory that changed too recently to
// trust its time stamps is not kept: it is resolved afresh at every lookup.
// (A path without a drive starts at the current directory, which the program
// never changes.)
//
// Sharing: the host's advisory whole-file locks stand in for DOS file
// sharing. An ordinary read holds a shared lock, the probe and every write an
// exclusive one, each taken without waiting and held until the file is
// closed; a lock held by another program refuses the open. Programs that take
// no locks are not stopped. On a file system without locks the files open
// unlocked.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/directory_index.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace tessarv::platform {

// Host directory of each mapped drive letter ('A' to 'Z').
using DriveMap = std::map<char, std::string>;

// What the host was asked to do when it refused; the same error number means
// different things for different requests.
enum class HostRequest {
  Lookup,     // finding or examining an entry
  OpenRead,   // opening an existing file for reading
  OpenWrite,  // opening an existing file for writing
  Create,     // creating a file
  Lock,       // taking a lock
  Transfer,   // reading, writing or cutting an open file
};

// What tells whether a directory has changed: its identity and its time
// stamps. The change time moves also when the directory itself is renamed,
// removed or has its permissions changed.
struct DirectoryStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  timespec modified{};
  timespec changed{};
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
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  // The drives named by the environment: TESSARV_DRIVE_X=<host directory>
  // maps drive X (X from A to Z).
  static DriveMap driveMapFromEnvironment();

  HostStatus openRead(std::string_view dosPath, ShareMode share,
                      std::unique_ptr<ReadableFile>& out) override;
  HostStatus openWrite(std::string_view dosPath, std::unique_ptr<WritableFile>& out) override;
  HostStatus lockRun(std::unique_ptr<RunLock>& out) override;
  void removeLeftovers(std::string_view dosPath) override;
  std::optional<FoundFile> findFirst(std::string_view dosPath) override;

  // At most this many directories are held open for lookups.
  static constexpr std::size_t kHeldDirectories = 8;
  // A held directory and those above it are checked in full at least this
  // often.
  static constexpr double kCheckSeconds = 1.0;

  // For tests: the name indexes kept, how many directories are held open, and
  // how often a lookup's path was resolved from its start.
  const DirectoryIndexCache& indexes() const { return indexes_; }
  std::size_t heldDirectories() const { return held_.size(); }
  std::uint64_t walks() const { return walks_; }

 private:
  struct StampedPath {
    std::string path;
    DirectoryStamp stamp;
  };
  struct HeldDirectory {
    std::string key;  // the DOS path's start and directory components
    std::string hostPath;
    int fd = -1;
    DirectoryStamp stamp;            // of the directory when it was resolved
    struct stat current {};          // of the directory at its latest check
    std::vector<StampedPath> above;  // the start directory and each one on the way
    double checkedAt = 0;            // monotonic seconds; negative: check at next use
    std::uint64_t lastUse = 0;
  };

  // Parses and walks the path of a file to open and finds its entry; a
  // missing entry in an existing directory sets `reachedEntry` and gives
  // NotFound, with `directory` ready for creating it.
  HostStatus resolveForOpen(std::string_view dosPath, DosPath& path, std::string& directory,
                            std::string& name, bool& reachedEntry);
  HostStatus walkDirectories(const DosPath& path, std::string& directory,
                             std::vector<StampedPath>* stamps = nullptr);
  HostStatus findEntry(const std::string& directory, const std::string& component,
                       std::string& hostName);
  HeldDirectory* findHeld(const std::string& key, bool& checkedNow);
  bool unchanged(HeldDirectory& held);
  bool findInHeld(HeldDirectory& held, const std::string& last, std::optional<FoundFile>& found);
  HeldDirectory* hold(const std::string& key, const std::string& directory,
                      std::vector<StampedPath>& stamps);
  void dropHeld(HeldDirectory* held);
  void releaseHeldDirectories();
  void checkAtNextUse(const DosPath& path);
  int openReleasing(const std::string& path, int flags, mode_t mode = 0);

  std::array<std::string, 26> drives_;
  DirectoryIndexCache indexes_;
  std::vector<HeldDirectory> held_;
  std::size_t lastHeld_ = 0;  // where the latest lookup found its directory
  std::uint64_t heldUseClock_ = 0;
  DosPath lookupPath_;
  std::string lookupKey_;
  std::uint64_t walks_ = 0;
};

}  // namespace tessarv::platform
