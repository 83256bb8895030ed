// The facts the first pass over an area's FILES.BBS looked up, one per entry
// line in the order read, for the second pass to use again: the area's header
// block and the entries below it then describe the same files even while
// files come and go, and each listed file costs one directory search per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace tessarv::run {

class AreaSnapshot {
 public:
  // Bytes kept per entry line of an area.
  static constexpr std::size_t kBytesPerEntry = 16;

  // Starts an area's first pass; the storage stays for the next area, so the
  // run holds as much as its largest area needs.
  void clear() { facts_.clear(); }
  // The facts of the next entry line, named `name`.
  void add(std::string_view name, const core::FileFacts& facts);
  // True when the first pass read an entry line `index` (from 0) and it
  // named `name`; false tells a FILES.BBS rewritten between the passes.
  bool holds(std::size_t index, std::string_view name) const;
  // The facts kept for entry line `index`, which holds() has confirmed;
  // nothing when they could not be kept (the file is then looked up again).
  std::optional<core::FileFacts> facts(std::size_t index) const;
  std::size_t size() const { return facts_.size(); }

 private:
  // A hash of the name rather than the name: a few bytes per line, and a
  // changed line is told by its name all the same but for one chance in 2^32.
  struct Fact {
    std::uint32_t nameHash;
    std::uint32_t date;  // kNoDate, kUnkept, or 1 + MMDDYY as a number
    std::int64_t size;
  };
  static_assert(sizeof(Fact) == kBytesPerEntry);
  std::vector<Fact> facts_;
};

}  // namespace tessarv::run
