// The names of a host directory, kept so that finding a name regardless of
// case does not read a whole directory for every file: a board has thousands
// of areas and hundreds of thousands of files, often stored in lower case
// while the lists name them in upper case. The host reads its directories
// into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessarv::platform {

// One directory's entry names ("." and ".." left out) in the host's directory
// order, with the first name for each case-folded spelling. The names are kept
// in blocks of text under an open-addressed table of 32-bit slots, about
// 25 bytes a name, since an area directory may hold tens of thousands. The
// blocks double in size up to 64 KiB and are never grown or copied, so an
// index of 200,000 names never holds its text twice while it is read, and
// one of a few names takes a few hundred bytes. The 32-bit offsets bound the
// text: a directory whose names do not fit is not indexed (its lookups read
// the directory instead).
class DirectoryIndex {
 public:
  // The most text (every name with its NUL) that 32-bit offsets can reach.
  static constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

  // An index of at most `maxTextBytes` of text (no more than kMaxTextBytes).
  explicit DirectoryIndex(std::size_t maxTextBytes = kMaxTextBytes);
  // The names, in order, as far as they fit.
  explicit DirectoryIndex(const std::vector<std::string>& names,
                          std::size_t maxTextBytes = kMaxTextBytes);

  // Text blocks: the first of 2^kFirstBlockShift bytes, each next one twice
  // the one before up to 2^kLastBlockShift, then all of that size. A name
  // lies whole in one block; an offset counts every block's full size.
  static constexpr unsigned kFirstBlockShift = 8;
  static constexpr unsigned kLastBlockShift = 16;
  // The longest name a block holds; no host has names nearly as long.
  static constexpr std::size_t kMaxNameBytes = (std::size_t{1} << kLastBlockShift) - 1;
  // The most names: a slot keeps a position in kPositionBits, and a few bits
  // of the name's hash above them, which spare most probes a look at the text.
  static constexpr unsigned kPositionBits = 26;
  static constexpr std::size_t kMaxNames = (std::size_t{1} << kPositionBits) - 2;

  DirectoryIndex(const DirectoryIndex& other);
  DirectoryIndex& operator=(const DirectoryIndex& other);
  DirectoryIndex(DirectoryIndex&&) noexcept = default;
  DirectoryIndex& operator=(DirectoryIndex&&) noexcept = default;

  // Adds the next name in directory order; false, leaving the index as it
  // was, when the name does not fit (or is longer than kMaxNameBytes, or
  // the index holds kMaxNames).
  [[nodiscard]] bool add(std::string_view name);
  // Makes room in the table for `count` more names, so that adding them
  // grows it at most once: a directory read a batch of entries at a time
  // tells how many come. The table takes the size that adding them one by
  // one would give it.
  void reserve(std::size_t count);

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
  // The same for a name in any case, folded as it is compared: no folded
  // copy is made.
  const char* find(std::string_view name, bool* twins = nullptr) const;
  // The position in directory order of a name that findFolded gave.
  std::size_t positionOf(const char* name) const;

 private:
  static std::uint64_t blockStart(std::size_t block);
  static std::size_t blockSize(std::size_t block);
  static std::size_t blockOf(std::uint64_t offset);
  // The name's first character at text offset `offset`.
  const char* textAt(std::uint32_t offset) const;

  // The slot that holds the first name of the folded spelling, or the free
  // slot where it would go.
  // The text is folded as it is hashed and compared when FoldText is true.
  template <bool FoldText>
  std::size_t slotFor(std::string_view text, std::uint64_t hash) const;
  template <bool FoldText>
  const char* findIn(std::string_view text, bool* twins) const;
  // Spreads the first names over a table of `slotCount` slots (a power of two).
  void rehash(std::size_t slotCount);

  std::size_t maxTextBytes_;
  std::size_t textBytes_ = 0;                    // every name with its NUL
  std::uint64_t textEnd_ = 0;                    // offset past the last name
  std::vector<std::unique_ptr<char[]>> blocks_;  // nullptr for a block skipped
  std::vector<std::uint32_t> starts_;            // the offset where each name begins
  // Position + 1 of a first name, under the top bits of its hash; 0 when
  // free. At most three quarters full.
  std::vector<std::uint32_t> slots_;
  std::vector<bool> twins_;  // by position: other names share the spelling
};

}  // namespace tessarv::platform
