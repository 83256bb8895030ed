// The facts the first pass over an area's FILES.BBS looked up, one per entry
// line in the order read, for the second pass to use again: the area's header
// block and the entries below it then describe the same files even while
// files come and go, and each listed file costs one directory search per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace tessarv::run {

class AreaSnapshot {
 public:
  // Bytes kept per entry line of an area.
  static constexpr std::size_t kBytesPerEntry = 12;

  // Starts an area's first pass; the storage stays for the next area, so the
  // run holds as much as its largest area needs.
  void clear() { size_ = 0; }
  // The facts of the next entry line, named `name`.
  void add(std::string_view name, const core::FileFacts& facts);
  // True when the first pass read an entry line `index` (from 0) and it
  // named `name`; false tells a FILES.BBS rewritten between the passes.
  bool holds(std::size_t index, std::string_view name) const;
  // The facts kept for entry line `index`, which holds() has confirmed;
  // nothing when they could not be kept (a size from 2^44 bytes on, a date
  // of another form): the file is then looked up again.
  std::optional<core::FileFacts> facts(std::size_t index) const;
  std::size_t size() const { return size_; }

 private:
  // A hash of the name rather than the name: a few bytes per line, and a
  // changed line is told by its name all the same but for one chance in 2^32.
  struct Fact {
    std::uint32_t nameHash;
    std::uint32_t sizeLow;
    std::uint32_t sizeHighAndDate;  // size bits 32-43 above 20 bits of date
  };
  static_assert(sizeof(Fact) == kBytesPerEntry);
  // Blocks of a fixed size, so that growing never holds two copies.
  static constexpr std::size_t kBlock = 4096;
  const Fact& at(std::size_t index) const { return blocks_[index / kBlock][index % kBlock]; }

  std::vector<std::unique_ptr<Fact[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace tessarv::run
