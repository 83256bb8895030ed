// The name indexes of recently used host directories, read from the host.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/directory_index.h"
#include "platform/name_index_cache.h"
#include "platform/posix/directory_stamp.h"

namespace tessarv::platform {

// The indexes of recently used host directories (see name_index_cache.h),
// known by their device and inode. An index is rebuilt when its directory's
// modification time has changed, or when it was read too soon after the
// last change to trust that time (the margin is the file system's), unless
// that change was the run's own.
class DirectoryIndexCache {
 public:
  struct Key {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  using Indexes = NameIndexCache<Key, timespec>;
  static constexpr std::size_t kDefaultMaxDirectories = Indexes::kDefaultMaxDirectories;
  static constexpr std::size_t kDefaultMaxNames = Indexes::kDefaultMaxNames;

  // Keeps at most `maxDirectories` indexes holding about `maxNames` names in
  // all. A directory whose names take more than `maxIndexText` bytes of text
  // (see DirectoryIndex) is not indexed.
  explicit DirectoryIndexCache(std::size_t maxDirectories = kDefaultMaxDirectories,
                               std::size_t maxNames = kDefaultMaxNames,
                               std::size_t maxIndexText = DirectoryIndex::kMaxTextBytes);

  // The index of the host directory `path`, up to date at this moment, or
  // nullptr when the directory cannot be read or is too large to index.
  // Valid until the next call.
  const DirectoryIndex* find(const std::string& path);
  // The same with the status of `path` that the caller has just taken with
  // stat; saves taking it again.
  const DirectoryIndex* find(const std::string& path, const struct stat& status);
  // The same for a directory the caller holds open, whose status it has just
  // taken with fstat; saves looking the path up again. The names are read
  // through that descriptor, from its first entry (`atStart`: it was never
  // read).
  const DirectoryIndex* find(int directoryFd, const struct stat& status, bool atStart = false);

  // True when a directory whose stamp, taken now, is `stamp` can be trusted
  // to show its next change: the stamp is the one the run's own latest
  // change gave it, or its modification lies the margin of its file system
  // (that of `path`) before `now`.
  bool trusts(const std::string& path, const DirectoryStamp& stamp, const timespec& now);
  // True when `stamp` is the one the run's own latest change gave that
  // directory.
  bool madeByRun(const DirectoryStamp& stamp) const;
  // How many changes the run has made so far.
  std::uint64_t ownChangeCount() const { return own_->count(); }

  // The run has just made, renamed or removed a file in the host directory
  // `path`: its stamp now is the run's own.
  void tookOwnChange(const std::string& path);
  // The same, to be called later (by a list file at its commit), also after
  // this cache is gone (it then does nothing).
  std::function<void()> ownChangeNotice(std::string path);

  // How often an index was stored or dropped: an index pointer that find
  // gave stays valid, and the answer for the same status, while this stays
  // the same.
  std::uint64_t changes() const { return changes_; }

  // For tests: how often a directory was read, and how many are kept.
  std::uint64_t builds() const { return indexes_.builds(); }
  std::size_t size() const { return indexes_.size(); }

 private:
  using Changes = OwnChanges<Key, DirectoryStamp>;

  const DirectoryIndex* lookup(const struct stat& status);
  const DirectoryIndex* store(DirectoryIndex index, const struct stat& status, StampGrain grain);
  // The grain of the device's file system, found through `grainOf` once.
  template <class Probe>
  StampGrain grainFor(std::uint64_t device, Probe grainOf);

  std::size_t maxIndexText_;
  Indexes indexes_;
  std::shared_ptr<Changes> own_ = std::make_shared<Changes>();
  std::vector<std::pair<std::uint64_t, StampGrain>> grains_;  // by device
  std::uint64_t changes_ = 0;
};

}  // namespace tessarv::platform
