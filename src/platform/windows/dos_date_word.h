// The DOS date word of a Windows file time.
#pragma once

#include <cstdint>

namespace tessarv::platform {

// `fileTime` counts 100 ns since 1601 (UTC), as FILETIME does. The date is
// the local calendar's, by the time zone's rules for that date, as POSIX's
// localtime_r gives it, clamped to the word's range 1 January 1980 to 31
// December 2107. (FileTimeToLocalFileTime would apply today's daylight-saving
// offset to every date and shift files written near midnight by a day.)
std::uint16_t dateWordFromFileTime(std::uint64_t fileTime);

}  // namespace tessarv::platform
