// The DOS date word of a Windows file time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>

namespace tessarv::platform {

// The date is the local calendar's, by the time zone's rules for the year of
// that date (its daylight-saving dates and offsets), as POSIX's localtime_r
// gives it, clamped to the word's range 1 January 1980 to 31 December 2107.
// Neither FileTimeToLocalFileTime nor SystemTimeToTzSpecificLocalTime without
// a zone will do: both apply this year's rules to every date and shift files
// written near midnight by a day. (SystemTimeToTzSpecificLocalTimeEx would
// read the rules itself, but Wine does not have it.) Where Windows keeps no
// rules for a year, it answers with the nearest year's it keeps; where even
// that fails, this year's rules serve.
//
// Each year's rules are asked for once and kept, so that a lookup of many
// files costs no call to the system for the zone.
class LocalDates {
 public:
  // `fileTime` counts 100 ns since 1601 (UTC), as FILETIME does.
  std::uint16_t dateWord(std::uint64_t fileTime);

 private:
  // The zone's rules for `year`; nothing when Windows has none.
  const TIME_ZONE_INFORMATION* rulesFor(int year);

  std::map<int, TIME_ZONE_INFORMATION> rules_;  // by year
  std::set<int> missing_;                       // years Windows has no rules for
};

}  // namespace tessarv::platform
