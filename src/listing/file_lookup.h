// The directory lookup of one listed file.
#pragma once

#include <optional>
#include <string_view>

#include "core/run_state.h"
#include "platform/file_system.h"

namespace tessarv::listing {

// Searches for the file named by `path` (directory and name, case ignored)
// and gives its size and date when an ordinary file is found; nothing when
// none is (a directory is not found either).
std::optional<core::FileFacts> lookupFile(platform::FileSystem& files, std::string_view path);

}  // namespace tessarv::listing
