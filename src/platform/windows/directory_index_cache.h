// The name indexes of recently used Windows folders, read by listing
// "folder\*", so that matching a name DOS-style does not list a whole folder
// for every file. The bounds are those of the POSIX host's cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/directory_index.h"

namespace tessarv::platform {

class DirectoryIndexCache {
 public:
  static constexpr std::size_t kDefaultMaxDirectories = 16;
  static constexpr std::size_t kDefaultMaxNames = std::size_t{1} << 16;
  // A folder changed this shortly before it was listed may change again
  // under the same time stamp (FAT keeps two-second steps), so its index is
  // read again at its next use.
  static constexpr std::uint64_t kTrustMargin = 2 * 10'000'000;  // in 100 ns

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

  // For tests: how often a folder was listed.
  std::uint64_t builds() const { return builds_; }

 private:
  struct Stamp {
    std::uint64_t written = 0;
    std::uint64_t created = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    std::wstring path;
    std::wstring stored;  // the path as the host spells it
    DirectoryIndex index;
    Stamp stamp;
    bool trusted = false;
    std::uint64_t lastUse = 0;
  };

  static bool stampOf(const std::wstring& path, Stamp& stamp);
  Listing read(const std::wstring& path, std::size_t replacing);
  void evictBeyondLimits(std::size_t keep);

  std::size_t maxDirectories_;
  std::size_t maxNames_;
  std::size_t nameCount_ = 0;
  std::uint64_t useClock_ = 0;
  std::uint64_t builds_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace tessarv::platform
