/*
 * Turns a local wall clock time into a time_t by way of the Windows time functions: local to
 * universal time, then to 100 ns ticks, then to seconds since 1970. The result is -1 when Windows
 * refuses a step.
 */
#include "support/local_time.h"

#include <windows.h>

#include <cstdint>

namespace tessarv::testing {

std::time_t timeFromLocal(const std::tm& local) {
  SYSTEMTIME wall{};
  wall.wYear = static_cast<WORD>(local.tm_year + 1900);
  wall.wMonth = static_cast<WORD>(local.tm_mon + 1);
  wall.wDay = static_cast<WORD>(local.tm_mday);
  wall.wHour = static_cast<WORD>(local.tm_hour);
  wall.wMinute = static_cast<WORD>(local.tm_min);
  wall.wSecond = static_cast<WORD>(local.tm_sec);
  SYSTEMTIME universal{};
  FILETIME time{};
  // A null time zone means the one now set on the machine.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &wall, &universal) ||
      !SystemTimeToFileTime(&universal, &time)) {
    return -1;
  }
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;  // 100 ns from 1601 to 1970
  // Subtracted as signed numbers, so a time before 1970 comes out negative instead of wrapping
  // round.
  return static_cast<std::time_t>(
      (static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kTicksTo1970)) / 10'000'000);
}

}  // namespace tessarv::testing
