// The names of host directories, kept so that finding a name regardless of
// case does not read a whole directory for every file: a board has thousands
// of areas and hundreds of thousands of files, often stored in lower case
// while the lists name them in upper case.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessarv::platform {

// One directory's entry names ("." and ".." left out) in the host's directory
// order, with the first name for each case-folded spelling. The names are kept
// in one block of text under an open-addressed table of 32-bit slots, about
// 25 bytes a name, since an area directory may hold tens of thousands.
class DirectoryIndex {
 public:
  DirectoryIndex() = default;
  explicit DirectoryIndex(const std::vector<std::string>& names);

  // Adds the next name in directory order.
  void add(std::string_view name);

  std::size_t size() const { return starts_.size(); }
  // The name at `position` in directory order; a NUL follows its last
  // character.
  std::string_view name(std::size_t position) const;
  // Every name in directory order.
  std::vector<std::string> names() const;

  // The first name that equals `foldedName` when a-z case is ignored, or
  // nullptr; a NUL ends it. `foldedName` must already be folded (foldCase).
  // `twins`, when given, tells whether other names share that folded
  // spelling.
  const char* findFolded(std::string_view foldedName, bool* twins = nullptr) const;

 private:
  // The slot that holds the first name of the folded spelling, or the free
  // slot where it would go.
  std::size_t slotFor(std::string_view text, bool foldText) const;
  void grow();

  std::string text_;                   // every name, each followed by a NUL
  std::vector<std::uint32_t> starts_;  // where each name begins in text_
  std::vector<std::uint32_t> slots_;   // position + 1 of a first name; 0 when free
  std::vector<bool> twins_;            // by position: other names share the spelling
};

// The indexes of recently used host directories. An index is rebuilt when its
// directory's identity or modification time has changed. The bounds are
// small: the scan needs one area directory at a time and the few above it,
// and a run's memory must not grow with the number of areas. A directory changed
// so shortly before its index was read that a later change could carry the
// same time stamp is read again on its next use, until an index is read at a
// safe distance from the last change. The margin covers file systems that
// stamp in steps as coarse as two seconds.
class DirectoryIndexCache {
 public:
  static constexpr std::size_t kDefaultMaxDirectories = 16;
  static constexpr std::size_t kDefaultMaxNames = std::size_t{1} << 16;
  static constexpr std::int64_t kTrustMarginNanoseconds = 2'000'000'000;

  // Keeps at most `maxDirectories` indexes holding about `maxNames` names in
  // all; the least recently used go first.
  explicit DirectoryIndexCache(std::size_t maxDirectories = kDefaultMaxDirectories,
                               std::size_t maxNames = kDefaultMaxNames);

  // The index of the host directory `path`, up to date at this moment, or
  // nullptr when the directory cannot be read. Valid until the next call.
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
  std::size_t nameCount_ = 0;
  std::uint64_t useClock_ = 0;
  std::uint64_t builds_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace tessarv::platform
