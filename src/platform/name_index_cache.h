// The name indexes of recently used host directories, bounded the same on
// every host. The bounds are small: the scan needs one area directory at a
// time and the few above it, and a run's memory must not grow with the number
// of areas. Each host keys a directory its own way and keeps, beside its
// names, the facts that tell whether it has changed (its stamp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/directory_index.h"

namespace tessarv::platform {

// A directory changed this shortly before its index was read may change
// again under the same time stamp (file systems such as FAT stamp in steps
// as coarse as two seconds), so its index is read again on its next use.
inline constexpr std::int64_t kTrustMarginNanoseconds = 2'000'000'000;

// True when a directory read `sinceChange` nanoseconds after its last
// modification (on the clock that stamps files) was read at a safe distance.
inline bool readLongEnoughAfter(std::int64_t sinceChange) {
  return sinceChange >= kTrustMarginNanoseconds;
}

// At most `maxDirectories` indexes holding about `maxNames` names in all; the
// least recently used go first, never the one just stored (so one directory
// larger than the bound is still indexed, alone).
template <class Key, class Stamp>
class NameIndexCache {
 public:
  static constexpr std::size_t kDefaultMaxDirectories = 16;
  static constexpr std::size_t kDefaultMaxNames = std::size_t{1} << 16;

  struct Entry {
    Key key;
    Stamp stamp;
    DirectoryIndex index;
    bool trusted;  // read at a safe distance after the directory's last change
    std::uint64_t lastUse;
  };

  explicit NameIndexCache(std::size_t maxDirectories = kDefaultMaxDirectories,
                          std::size_t maxNames = kDefaultMaxNames)
      : maxDirectories_(maxDirectories < 1 ? 1 : maxDirectories), maxNames_(maxNames) {}

  // The kept entry of `key`, or nullptr. Valid until the next store or drop.
  Entry* kept(const Key& key) {
    for (Entry& entry : entries_) {
      if (entry.key == key) return &entry;
    }
    return nullptr;
  }

  // `entry`, used at this moment.
  Entry& use(Entry& entry) {
    entry.lastUse = ++useClock_;
    return entry;
  }

  void drop(const Key& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key == key) {
        nameCount_ -= it->index.size();
        entries_.erase(it);
        return;
      }
    }
  }

  // Keeps `index`, just read with `stamp`, as the entry of `key` in place of
  // any earlier one, used at this moment.
  Entry& store(Key key, Stamp stamp, DirectoryIndex index, bool trusted) {
    ++builds_;
    drop(key);
    nameCount_ += index.size();
    entries_.push_back(
        Entry{std::move(key), std::move(stamp), std::move(index), trusted, ++useClock_});
    evictBeyondLimits();
    return entries_.back();
  }

  // For tests: how often a directory was read, and how many are kept.
  std::uint64_t builds() const { return builds_; }
  std::size_t size() const { return entries_.size(); }

 private:
  // The newest entry, last, stays.
  void evictBeyondLimits() {
    while (entries_.size() > 1 && (entries_.size() > maxDirectories_ || nameCount_ > maxNames_)) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it + 1 != entries_.end(); ++it) {
        if (it->lastUse < oldest->lastUse) oldest = it;
      }
      nameCount_ -= oldest->index.size();
      entries_.erase(oldest);
    }
  }

  std::size_t maxDirectories_;
  std::size_t maxNames_;
  std::size_t nameCount_ = 0;
  std::uint64_t useClock_ = 0;
  std::uint64_t builds_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace tessarv::platform
