// The name indexes of recently used host directories, read from the host.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/directory_index.h"

namespace tessarv::platform {

// The indexes of recently used host directories. An index is rebuilt when its
// directory's identity or modification time has changed. The bounds are
// small: the scan needs one area directory at a time and the few above it,
// and a run's memory must not grow with the number of areas. A directory changed
// so shortly before its index was read that a later change could carry the
// same time stamp is read again on its next use, until an index is read at a
// safe distance from the last change (kTrustMarginNanoseconds).
class DirectoryIndexCache {
 public:
  static constexpr std::size_t kDefaultMaxDirectories = 16;
  static constexpr std::size_t kDefaultMaxNames = std::size_t{1} << 16;

  // Keeps at most `maxDirectories` indexes holding about `maxNames` names in
  // all; the least recently used go first. A directory whose names take more
  // than `maxIndexText` bytes of text (see DirectoryIndex) is not indexed.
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
  std::uint64_t builds() const { return builds_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    DirectoryIndex index;
    timespec modified;
    bool trusted;  // read at a safe distance after the directory's last change
    std::uint64_t lastUse;
  };

  const DirectoryIndex* lookup(const Key& key, const struct stat& status);
  const DirectoryIndex* store(DirectoryIndex index, const struct stat& status);
  void evictBeyondLimits(const Key& keep);

  std::size_t maxDirectories_;
  std::size_t maxNames_;
  std::size_t maxIndexText_;
  std::size_t nameCount_ = 0;
  std::uint64_t useClock_ = 0;
  std::uint64_t builds_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace tessarv::platform
