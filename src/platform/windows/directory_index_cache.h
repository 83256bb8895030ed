// The name indexes of recently used Windows folders, read by listing
// "folder\*", so that matching a name DOS-style does not list a whole folder
// for every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/directory_index.h"
#include "platform/name_index_cache.h"
#include "platform/read_ahead.h"
#include "platform/windows/folder_listing.h"
#include "platform/windows/slim_sync.h"

namespace tessarv::platform {

// The indexes of recently used folders (see name_index_cache.h), known by
// their host path. An index is rebuilt when the folder's time stamps have
// changed, or when it was read too soon after the last change to trust them
// (the margin is that of the volume's file system), unless that change was
// the run's own.
class DirectoryIndexCache {
 public:
  using Stamp = FolderStamp;
  using EntryFacts = ListedEntry;
  // What is kept of a folder beside its names.
  struct Facts {
    Stamp stamp;
    std::wstring stored;              // the path as the host spells it
    std::vector<EntryFacts> entries;  // by position in the index
    bool listAgain = false;           // a new pass over the folder has begun
  };
  using Indexes = NameIndexCache<std::wstring, Facts>;
  static constexpr std::size_t kDefaultMaxDirectories = Indexes::kDefaultMaxDirectories;
  static constexpr std::size_t kDefaultMaxNames = Indexes::kDefaultMaxNames;

  explicit DirectoryIndexCache(std::size_t maxDirectories = kDefaultMaxDirectories,
                               std::size_t maxNames = kDefaultMaxNames);

  // A folder's names with each entry's facts as listed, and its path as the
  // host spells it (the case of every component as stored).
  struct Listing {
    const DirectoryIndex* names = nullptr;  // nullptr: the folder cannot be listed
    const std::vector<EntryFacts>* entries = nullptr;
    const std::wstring* folder = nullptr;
  };

  // The listing of the folder `path` (a host path with the long-path prefix).
  // With `upToDate` the folder's time stamps are checked first, so the names
  // are the folder's as they are now; otherwise a kept listing is given as it
  // was read, unless a new pass over the folder has begun since (see
  // listAgainAtNextUse), which lists it again. Valid until the next call.
  Listing find(const std::wstring& path, bool upToDate);

  // The folder `path` as the host spells it (the case of every component as
  // stored), or `path` when the host cannot say: from the names of the folder
  // that holds it, listed once for as long as its time stamps stay the same
  // and can be trusted (the latest few such folders are kept), else asked of
  // the host, whose search ignoring case reads that folder whole (under
  // Wine, the folder of all areas for every area).
  std::wstring storedPath(const std::wstring& path);

  // The folder `path` is to be used soon (the next area): it is listed on
  // a thread of its own meanwhile, and the next find that would list it
  // takes that listing when the folder's time stamps have not changed
  // since and could be trusted then; otherwise it lists the folder again.
  void readAhead(const std::wstring& path);

  // A file in the folder `path` was opened, as each pass over an area's
  // FILES.BBS begins: its next use lists it again, so that the facts of its
  // entries are those of the pass.
  void listAgainAtNextUse(const std::wstring& path);

  // The run has just made, renamed or removed a file in the folder `path`:
  // its stamp now is the run's own.
  void tookOwnChange(const std::wstring& path);
  // The same, to be called later (by a list file at its commit), also after
  // this cache is gone (it then does nothing).
  std::function<void()> ownChangeNotice(std::wstring path);
  // The folder's time stamps now; false when it is no folder.
  static bool stampNow(const std::wstring& path, Stamp& stamp);

  // For tests: how often a folder was listed, and how many are kept.
  std::uint64_t builds() const { return indexes_.builds(); }
  std::size_t size() const { return indexes_.size(); }
  // For tests: how many listings were taken from the read-ahead, and a wait
  // until every folder asked for there is listed.
  std::uint64_t listedAhead() const { return listedAhead_; }
  void waitForReadAhead() { ahead_.waitUntilDone(); }

 private:
  using Changes = OwnChanges<std::wstring, Stamp>;

  Listing read(const std::wstring& path, std::wstring stored);
  // The read-ahead's listing of `path`, stored, when it can stand for a
  // listing now.
  std::optional<Listing> takeAhead(const std::wstring& path);
  // `path` spelt from the listing of the folder that holds it; empty when
  // that listing cannot tell.
  std::wstring storedFromParent(const std::wstring& path);
  // The grain of the time stamps of the volume that holds `path`.
  StampGrain grainOf(const std::wstring& path);

  Indexes indexes_;
  // The names of the folders that hold the latest folders spelt.
  struct Parent {
    std::wstring path;
    std::wstring stored;
    Stamp stamp;
    DirectoryIndex names;
    bool trusted = false;
  };
  static constexpr std::size_t kParents = 4;
  std::vector<Parent> parents_;
  std::shared_ptr<Changes> own_ = std::make_shared<Changes>();
  std::vector<std::pair<std::wstring, StampGrain>> grains_;  // by volume
  std::vector<std::uint64_t> buffer_;                        // for the listings, reused
  std::uint64_t listedAhead_ = 0;
  // A folder as the read-ahead listed it.
  struct ListedAhead {
    std::wstring stored;  // the path it was listed by
    Stamp stamp;
    FolderListing listing;
    std::uint64_t listedAt = 0;  // when the listing ended, in 100-nanosecond ticks
  };
  // Listed by their stored paths, known by their paths. Last, so that its
  // thread ends before the rest goes.
  ReadAhead<std::wstring, std::wstring, ListedAhead, SlimSync> ahead_;
};

}  // namespace tessarv::platform
