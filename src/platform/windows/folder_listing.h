// One Windows folder listed whole: its names in a name index, with the size,
// write time and attributes the listing gives of each entry, and the
// folder's own time stamps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory_index.h"

namespace tessarv::platform {

// A folder's time stamps, in 100-nanosecond ticks.
struct FolderStamp {
  std::uint64_t written = 0;
  std::uint64_t created = 0;
  bool operator==(const FolderStamp&) const = default;
};

// What the listing told of one entry.
struct ListedEntry {
  std::uint64_t size = 0;
  std::uint64_t written = 0;  // last write, in 100-nanosecond ticks
  std::uint32_t attributes = 0;
};

struct FolderListing {
  DirectoryIndex index;
  std::vector<ListedEntry> entries;  // by position in the index
};

// The folder `path` (a host path with the long-path prefix) listed through
// one handle, which also gives its time stamps into `stamp` (taken before
// the names, so that a change made while they are listed shows as a newer
// stamp at the next check): every name but "." and "..", in the host's
// order. `buffer` is room for the listing, reused from call to call.
// Nothing when the path is no folder, or the listing fails part-way; a
// folder whose names pass the index's bound (4 GiB of them) is not listed.
// Touches nothing but its arguments, so any thread may list.
std::optional<FolderListing> listFolder(const std::wstring& path, FolderStamp& stamp,
                                        std::vector<std::uint64_t>& buffer);

}  // namespace tessarv::platform
