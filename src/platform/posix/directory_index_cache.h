// The name indexes of recently used host directories, read from the host.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/directory_index.h"
#include "platform/name_index_cache.h"
#include "platform/posix/directory_stamp.h"
#include "platform/read_ahead.h"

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
  // What a status call told of one entry, taken with the directory's names
  // by the read-ahead.
  struct EntryFacts {
    enum class Kind : std::uint8_t {
      File,     // an ordinary file, with its size and date
      None,     // nothing a lookup finds: hidden, absent, or no ordinary file
      Unknown,  // the host could not say: the lookup asks it again
    };
    Kind kind = Kind::Unknown;
    std::uint16_t dosDate = 0;
    std::int64_t size = 0;
  };
  using Facts = std::vector<EntryFacts>;  // by position in the index
  struct Kept {
    timespec modified;
    Facts entries;  // empty unless the read-ahead took them for the latest find
  };
  using Indexes = NameIndexCache<Key, Kept>;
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
  // The same, where the caller may have asked for the directory ahead by
  // `hostPath` (readAhead): that listing is taken when it is of this
  // directory with this status and could be trusted when it was made, and
  // `facts` then points to the facts of its entries, taken with the names;
  // otherwise to none (empty). Valid as long as the index, and only for the
  // pass that took them: any later find of the directory empties them.
  const DirectoryIndex* find(int directoryFd, const struct stat& status, bool atStart,
                             const std::string& hostPath, const Facts*& facts);

  // The directory `hostPath` (as a walk gave it) is to be used soon (the
  // next area): its names, and the status of each entry, are read on a
  // thread of its own meanwhile (with every signal blocked, so that the
  // run's handlers run on the run's thread). A directory of more names than
  // kMaxNamesAhead is left to be read when it is used.
  void readAhead(const std::string& hostPath);
  static constexpr std::size_t kMaxNamesAhead = std::size_t{1} << 16;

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

  // For tests: how often a directory was read, and how many are kept; how
  // many listings were taken from the read-ahead, and a wait until every
  // directory asked for there is read.
  std::uint64_t builds() const { return indexes_.builds(); }
  std::size_t size() const { return indexes_.size(); }
  std::uint64_t listedAhead() const { return listedAhead_; }
  void waitForReadAhead() { ahead_.waitUntilDone(); }

 private:
  using Changes = OwnChanges<Key, DirectoryStamp>;

  Indexes::Entry* lookup(const struct stat& status);
  Indexes::Entry& store(DirectoryIndex index, const struct stat& status, StampGrain grain,
                        Facts facts = {});
  // A directory as the read-ahead read it.
  struct ListedAhead {
    struct stat status;  // taken before the names
    DirectoryIndex index;
    Facts facts;
    timespec readAt;  // when the facts were taken
  };
  static std::optional<ListedAhead> listAhead(const std::string& hostPath, std::size_t maxText);
  // The grain of the device's file system, found through `grainOf` once.
  template <class Probe>
  StampGrain grainFor(std::uint64_t device, Probe grainOf);

  std::size_t maxIndexText_;
  Indexes indexes_;
  std::shared_ptr<Changes> own_ = std::make_shared<Changes>();
  std::vector<std::pair<std::uint64_t, StampGrain>> grains_;  // by device
  std::uint64_t changes_ = 0;
  std::uint64_t listedAhead_ = 0;
  // Known and read by host path. Last, so that its thread ends before the
  // rest goes.
  ReadAhead<std::string, std::string, ListedAhead> ahead_;
};

}  // namespace tessarv::platform
