// The name indexes of recently used Windows folders, read by listing
// "folder\*", so that matching a name DOS-style does not list a whole folder
// for every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/directory_index.h"
#include "platform/name_index_cache.h"

namespace tessarv::platform {

// The indexes of recently used folders (see name_index_cache.h), known by
// their host path. An index is rebuilt when the folder's time stamps have
// changed, or when it was read too soon after the last change to trust them.
class DirectoryIndexCache {
 public:
  // A folder's time stamps, in 100-nanosecond ticks.
  struct Stamp {
    std::uint64_t written = 0;
    std::uint64_t created = 0;
    bool operator==(const Stamp&) const = default;
  };
  // What is kept of a folder beside its names.
  struct Facts {
    Stamp stamp;
    std::wstring stored;  // the path as the host spells it
  };
  using Indexes = NameIndexCache<std::wstring, Facts>;
  static constexpr std::size_t kDefaultMaxDirectories = Indexes::kDefaultMaxDirectories;
  static constexpr std::size_t kDefaultMaxNames = Indexes::kDefaultMaxNames;

  explicit DirectoryIndexCache(std::size_t maxDirectories = kDefaultMaxDirectories,
                               std::size_t maxNames = kDefaultMaxNames);

  // A folder's names, and its path as the host spells it (the case of every
  // component as stored), which finds its entries fastest.
  struct Listing {
    const DirectoryIndex* names = nullptr;  // nullptr: the folder cannot be listed
    const std::wstring* folder = nullptr;
  };

  // The listing of the folder `path` (a host path with the long-path prefix).
  // With `upToDate` the folder's time stamps are checked first, so the index
  // is the folder as it is now; otherwise a kept index is given as it was
  // read. Valid until the next call.
  Listing find(const std::wstring& path, bool upToDate);

  // For tests: how often a folder was listed, and how many are kept.
  std::uint64_t builds() const { return indexes_.builds(); }
  std::size_t size() const { return indexes_.size(); }

 private:
  Listing read(const std::wstring& path, std::wstring stored);

  Indexes indexes_;
};

}  // namespace tessarv::platform
