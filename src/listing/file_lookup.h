// The directory lookup of one listed file.
#pragma once

#include <string_view>

#include "core/run_state.h"

namespace tessarv::listing {

// Searches for the file named by `path` (directory and name, case ignored)
// and, when an ordinary file is found, stores its size and date into
// run.facts. A failed search leaves run.facts as it was, so the caller resets
// the facts before each lookup. True when a file was found.
bool lookupFile(core::Run& run, std::string_view path);

}  // namespace tessarv::listing
