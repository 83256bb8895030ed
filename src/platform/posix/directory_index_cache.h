// The name indexes of recently used host directories, read from the host.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/directory_index.h"
#include "platform/name_index_cache.h"

namespace tessarv::platform {

// The indexes of recently used host directories (see name_index_cache.h),
// known by their device and inode. An index is rebuilt when its directory's
// modification time has changed, or when it was read too soon after the
// last change to trust that time.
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
  // The same for a directory the caller holds open, whose status it has just
  // taken with fstat; saves looking the path up again.
  const DirectoryIndex* find(int directoryFd, const struct stat& status);

  // For tests: how often a directory was read, and how many are kept.
  std::uint64_t builds() const { return indexes_.builds(); }
  std::size_t size() const { return indexes_.size(); }

 private:
  const DirectoryIndex* lookup(const struct stat& status);
  const DirectoryIndex* store(DirectoryIndex index, const struct stat& status);

  std::size_t maxIndexText_;
  Indexes indexes_;
};

}  // namespace tessarv::platform
