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
// again under the same time stamp, so its index is read again on its next
// use. The margin is the file system's: FAT and exFAT stamp in steps of two
// seconds, the others in steps of a clock tick (a few milliseconds at most).
enum class StampGrain { Fine, Coarse };
inline constexpr std::int64_t kCoarseTrustMarginNanoseconds = 2'000'000'000;
inline constexpr std::int64_t kFineTrustMarginNanoseconds = 50'000'000;

inline constexpr std::int64_t trustMarginOf(StampGrain grain) {
  return grain == StampGrain::Coarse ? kCoarseTrustMarginNanoseconds : kFineTrustMarginNanoseconds;
}

// True when a directory read `sinceChange` nanoseconds after its last
// modification (on the clock that stamps files) was read at a safe distance.
inline bool readLongEnoughAfter(std::int64_t sinceChange, StampGrain grain) {
  return sinceChange >= trustMarginOf(grain);
}

// The stamps that the run's own changes gave its directories (a temporary
// list made, a list renamed into place, the lock file made, leftovers
// removed): a directory whose stamp is still the one the run gave it has not
// been changed since by anyone else, so that change never makes its index
// untrusted. Only the latest few directories are remembered; the run changes
// one or two.
template <class Key, class Stamp>
class OwnChanges {
 public:
  static constexpr std::size_t kMaxKept = 8;

  // The run has just changed the directory `key`, which now has `stamp`.
  void record(const Key& key, const Stamp& stamp) {
    for (auto it = stamps_.begin(); it != stamps_.end(); ++it) {
      if (it->first == key) {
        stamps_.erase(it);
        break;
      }
    }
    if (stamps_.size() == kMaxKept) stamps_.erase(stamps_.begin());  // changed longest ago
    stamps_.emplace_back(key, stamp);
    ++count_;
  }

  // How many changes the run has made: what was looked up before the latest
  // one is looked at again.
  std::uint64_t count() const { return count_; }

  // True when `stamp` is the one the run's latest change gave `key`.
  bool madeByRun(const Key& key, const Stamp& stamp) const {
    for (const auto& [kept, last] : stamps_) {
      if (kept == key) return last == stamp;
    }
    return false;
  }

 private:
  std::vector<std::pair<Key, Stamp>> stamps_;
  std::uint64_t count_ = 0;
};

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
  // The latest stored first: the run's lookups ask for it again and again.
  Entry* kept(const Key& key) {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      if (entry->key == key) return &*entry;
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
