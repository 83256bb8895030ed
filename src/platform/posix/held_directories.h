// The host directories that lookups keep open, a few at a time, so that a
// lookup in the same directory costs one status call, for the file, instead
// of a walk from the start, and a lookup that finds nothing costs none. A
// held directory and every one above it are checked in full at the next use
// after a file in it was opened (as each pass over an area's FILES.BBS
// begins) and at least once a second (kCheckSeconds, on the given clock,
// which is read once per kLookupsPerClockRead lookups). The run's own changes
// to a directory (its lists and lock file) do not count as changes. None is
// held within 64 descriptors of the limit, which is read when none is held
// and at least once a second.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/directory_index_cache.h"
#include "platform/posix/directory_stamp.h"
#include "platform/posix/host_path_resolver.h"

namespace tessarv::platform {

struct HeldDirectory {
  std::string key;  // the DOS path's start and directory components
  std::string hostPath;
  Descriptor fd;
  DirectoryStamp stamp;              // of the directory when it was resolved
  struct stat current {};            // of the directory at its latest check
  std::vector<StampedPath> above;    // the start directory and each one on the way
  double checkedAt = 0;              // monotonic seconds; negative: check at next use
  std::uint64_t ownChangesSeen = 0;  // the run's own changes made before the latest check
  std::uint64_t lastUse = 0;
  // Its name index as the cache gave it for `current`, kept while the cache
  // has not changed since (`indexChanges`), so that a lookup does not search
  // the cache; nullptr when not asked for since the latest check.
  const DirectoryIndex* index = nullptr;
  // The facts of its entries when the index was read ahead with them (by
  // position), else none or empty; valid with `index`.
  const DirectoryIndexCache::Facts* facts = nullptr;
  std::uint64_t indexChanges = 0;
  bool namesRead = false;  // its descriptor has been read from: a read rewinds it
};

class HeldDirectories {
 public:
  // At most this many directories are held open.
  static constexpr std::size_t kMaxHeld = 8;
  // A held directory and those above it are checked in full at least this
  // often.
  static constexpr double kCheckSeconds = 1.0;
  static constexpr int kLookupsPerClockRead = 64;

  // Names are looked up through `indexes`; the checks are timed by `clock`.
  HeldDirectories(DirectoryIndexCache& indexes, Clock& clock);
  ~HeldDirectories();
  HeldDirectories(const HeldDirectories&) = delete;
  HeldDirectories& operator=(const HeldDirectories&) = delete;

  // Held directories are looked up by the DOS path's start (a drive letter,
  // the root or the current directory) and the components of its directory
  // part.
  static void makeKey(const DosPath& path, std::string& key);

  // The held directory for `key`, or nullptr. When its latest full check is
  // due, the directory and those above it are checked now, `checkedNow` is
  // set, and a directory that changed is dropped.
  HeldDirectory* find(const std::string& key, bool& checkedNow);

  // True when the held directory is still where and as it was when resolved:
  // same identity, not removed, same time stamps or those the run's own
  // change gave it. Its status is kept.
  bool unchanged(HeldDirectory& held);

  // Looks the last component up in a held directory through its name index.
  // False when the directory cannot be indexed.
  // With `error`, a file's status the host could not take leaves its error
  // number there (see factsOf).
  bool findIn(HeldDirectory& held, std::string_view last, std::optional<FoundFile>& found,
              int* error = nullptr);

  // The host name in a held directory of the component `last` (no
  // wildcards), by the same rule as a walk: the exact name when an entry has
  // it, else the first ignoring case. False when there is none or the
  // directory cannot be indexed.
  bool nameIn(HeldDirectory& held, const std::string& last, std::string& name);

  // Holds the directory that a walk just resolved, when every stamp taken on
  // the way can be trusted; returns it, or nullptr when it is not held.
  HeldDirectory* hold(const std::string& key, const std::string& directory,
                      std::vector<StampedPath>& stamps);

  void drop(HeldDirectory* held);
  // Closes every held directory.
  void releaseAll();

  // Opening a file in a held directory starts a new stretch of lookups there
  // (a pass over its FILES.BBS): the next lookup checks it in full.
  void checkAtNextUse(const DosPath& path);

  std::size_t size() const { return held_.size(); }
  bool empty() const { return held_.empty(); }

 private:
  // The name index of the held directory as of its latest check, or nullptr
  // when it cannot be indexed.
  const DirectoryIndex* indexOf(HeldDirectory& held);
  // The facts of the entry `name` at `position` of the held directory's
  // index: read ahead with the index when they were, else asked of the host.
  std::optional<FoundFile> factsAt(const HeldDirectory& held, std::size_t position,
                                   const char* name, int* error);
  // Whether `fd` leaves enough descriptors below the limit to hold it.
  bool descriptorToSpare(int fd);

  DirectoryIndexCache& indexes_;
  Clock& clock_;
  std::vector<HeldDirectory> held_;
  std::size_t lastHeld_ = 0;  // where the latest lookup found its directory
  std::uint64_t useClock_ = 0;
  int sinceClockRead_ = 0;             // lookups since the clock was last read
  rlim_t descriptorLimit_ = 0;         // the limit on descriptors as last read; 0: none
  std::optional<double> limitReadAt_;  // when it was read
};

}  // namespace tessarv::platform
