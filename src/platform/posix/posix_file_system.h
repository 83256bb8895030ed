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
// Lookups (findFirst) and opens for reading keep the host directories they
// resolved open, a few at a time, with the directory's name index (an
// area's FILES.BBS is opened through its area directory, which the lookups
// of its pass then find held), so that a lookup in the same
// directory costs one status call, for the file, instead of a walk from the
// start, and a lookup that finds nothing costs none; the facts of a file
// come from the file itself. The next area's directory, when the run names
// it ahead (readAhead), is read on a thread of its own while this area is
// scanned, its names with the status of every entry, and its pass takes
// those facts with the names (see DirectoryIndexCache::readAhead): a lookup
// there costs no call at all. The directory and every one above it
// are checked in full (time stamps, identity, place) when a file in it has
// been opened since the last lookup (as a scan does before each pass over
// FILES.BBS), after the run's own changes, and at least once a second; a
// name that came or went meanwhile is seen from that check on. A directory
// changed too recently to trust its time stamps (the margin is its file
// system's: two seconds for FAT and exFAT, 50 ms for others) is not kept: it
// is resolved afresh at every lookup. The run's own changes (its temporary
// lists, their renames, its lock file) never make a directory untrusted.
// (A path without a drive starts at the current directory, which the program
// never changes once it has made its file system.)
//
// Sharing: the host's advisory whole-file locks stand in for DOS file
// sharing. An ordinary read holds a shared lock and the probe an exclusive
// one, each taken without waiting and held until the file is closed; a lock
// held by another program refuses the open. A list is written to a file of
// its own and takes its name by a rename (see list_target.h): its earlier
// file is only tested with an exclusive lock at the open, so that readers
// keep reading it, the run's own reads included. Programs that take no locks
// are not stopped. On a file system without locks the files open unlocked.
//
// Lists: the name a list is opened by is followed through symbolic links to
// its final target, beside which its temporary file is made; the run lock
// is a hidden file in the current directory (see run_lock_file.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/name_snapshot.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/directory_index_cache.h"
#include "platform/posix/held_directories.h"
#include "platform/posix/host_path_resolver.h"
#include "platform/posix/list_target.h"
#include "platform/posix/system_calls.h"
#include "platform/system_clock.h"

namespace tessarv::platform {

class PosixFileSystem : public FileSystem {
 public:
  // Letters are taken in either case; empty directories leave a drive
  // unmapped. The held directories' checks are timed by `clock`, by the
  // host's monotonic clock when none is given. Tests may replace the system
  // calls that are hard to make fail, and lower the size past which a
  // directory is not indexed (see DirectoryIndexCache).
  explicit PosixFileSystem(const DriveMap& drives = {});
  PosixFileSystem(const DriveMap& drives, Clock& clock, SystemCalls& calls = SystemCalls::host(),
                  std::size_t maxIndexText = DirectoryIndex::kMaxTextBytes);
  ~PosixFileSystem() override = default;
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
  // Walks to the file's directory now and reads it ahead (see
  // DirectoryIndexCache::readAhead).
  void readAhead(std::string_view dosPath) override;
  // In posix_host_name_lookup.cpp.
  std::optional<FoundFile> findHostName(std::string_view dosDirectory,
                                        std::string_view hostName) override;
  HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override;
  HostStatus lastSearchStatus() const override { return searchStatus_; }
  HostReason lastReason() const override { return reason_; }
  HostStatus openScratch(std::unique_ptr<ScratchFile>& out) override;

  // For tests: the name indexes kept, how many directories are held open, and
  // how often a lookup's path was resolved from its start.
  const DirectoryIndexCache& indexes() const { return indexes_; }
  std::size_t heldDirectories() const { return held_.size(); }
  std::uint64_t walks() const { return paths_.walks(); }

 private:
  // Parses the path of a file to open and walks to the directory that holds
  // it, into `directory` (with the stamps of the way when asked); IsDirectory
  // for a path that names a directory.
  HostStatus walkToFile(std::string_view dosPath, DosPath& path, std::string& directory,
                        std::vector<StampedPath>* stamps = nullptr);
  // The same, then finds its entry; a missing entry in an existing directory
  // sets `reachedEntry` and gives NotFound, with `directory` ready for
  // creating it.
  HostStatus resolveForOpen(std::string_view dosPath, DosPath& path, std::string& directory,
                            std::string& name, bool& reachedEntry);
  // The final target of the list a DOS path names; a missing last
  // component takes the spelling it is named by.
  HostStatus resolveList(std::string_view dosPath, DosPath& path, ListTarget& target);
  int openReleasing(const std::string& path, int flags, mode_t mode = 0);
  HostStatus openReadOnce(std::string_view dosPath, ShareMode share,
                          std::unique_ptr<ReadableFile>& out);
  std::optional<FoundFile> search(std::string_view dosPath, int& error);
  // Keeps the host's reason for `status`, just answered for `dosPath`: the
  // text of `error` when that is what the status came from, and the host path.
  HostStatus noteRefusal(HostStatus status, int error, std::string_view dosPath);
  // The file `dosPath` names, opened with `flags` through its held directory
  // when the directory is held and its index has the name, and its host
  // path for a failure's reason in `shown`; otherwise no descriptor.
  Descriptor openInHeld(std::string_view dosPath, int flags, std::string& shown);
  // The held directories' key of lookupPath_, made again only when its
  // directory differs from the one before.
  const std::string& lookupKey();

  SystemClock ownClock_;  // used only when no clock is given
  SystemCalls& calls_;
  DirectoryIndexCache indexes_;
  HostPathResolver paths_;
  HeldDirectories held_;
  // The latest lookup's parse (kept for the next lookup in the same
  // directory: see parseDosPathAgain), its directory text, and its key with
  // the directory text that key was made for.
  DosPath lookupPath_;
  std::string lookupDirectory_;
  std::string lookupKey_;
  std::string keyDirectory_;
  HostStatus searchStatus_ = HostStatus::Ok;
  HostReason reason_;
  // findHostName's own: its parse and key with the directory text they are
  // of, and the names of a directory it could not hold, with that
  // directory's host path.
  std::string hostNameKey_;
  DosPath hostNamePath_;
  std::string hostNameDirectoryText_;
  NameSnapshot hostNames_;
  std::string hostNamesDirectory_;
  Clock& hostNameClock_;
};

}  // namespace tessarv::platform
