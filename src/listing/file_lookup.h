// The directory lookup of one listed file.
#pragma once

#include <optional>
#include <string_view>

#include "core/run_state.h"
#include "platform/file_system.h"

namespace tessarv::listing {

// Searches for the file named by `path` (directory and name, case ignored)
// and gives its size and date when an ordinary file is found; nothing when
// none is (a directory is not found either). A search that the host could
// not answer (an I/O error, say) goes to `policy` as the failure it is.
std::optional<core::FileFacts> lookupFile(platform::FileSystem& files, core::ErrorPolicy& policy,
                                          std::string_view path);

// The file of the area directory `directory` that the word `hostName` names
// as the host spells names (exact first, then case ignored, no 8.3 rules), or
// nothing; a word with a wildcard, a control character or a path separator
// names nothing.
std::optional<core::FileFacts> lookupHostName(platform::FileSystem& files,
                                              std::string_view directory,
                                              std::string_view hostName);

}  // namespace tessarv::listing
