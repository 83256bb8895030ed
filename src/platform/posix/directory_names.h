// Reading the entry names of a host directory in the host's order.
#pragma once

#include <dirent.h>

#include <functional>
#include <string>

namespace tessarv::platform {

using NameVisitor = std::function<bool(const char* name)>;

// Calls `visit` with each entry name of the directory stream `dir` ("." and
// ".." left out) in the host's order until `visit` returns false, and closes
// the stream. False when `dir` is null or the host failed to read it.
bool readEntryNames(DIR* dir, const NameVisitor& visit);

// The same for the host directory `path`.
bool readEntryNames(const std::string& path, const NameVisitor& visit);

}  // namespace tessarv::platform
