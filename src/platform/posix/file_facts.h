// What a lookup tells of a host file: its size and DOS date, and its identity.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// The DOS date word of a host time, by the local calendar, clamped to the
// word's range 1 January 1980 to 31 December 2107.
std::uint16_t dateWordFromTime(std::time_t time);

FileId fileIdOf(const struct stat& status);

// The facts of an ordinary file (a symbolic link counts as what it leads to)
// named `name` relative to the open directory `base`, or in the host directory
// `directory` when `base` is AT_FDCWD. Names beginning with "." count as
// hidden and are never found. With `error`, a status the host could not
// take (other than the file's absence) leaves its error number there.
std::optional<FoundFile> factsOf(int base, const std::string& directory, const char* name,
                                 int* error = nullptr);

}  // namespace tessarv::platform
