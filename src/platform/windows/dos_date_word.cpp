/*
 * Converts a UTC file time to a local DOS date with the zone rules of its UTC year, then again if
 * the local year differs.
 */
#include "platform/windows/dos_date_word.h"

#include "platform/dos_date.h"

namespace tessarv::platform {

const TIME_ZONE_INFORMATION* LocalDates::rulesFor(int year) {
  if (const auto kept = rules_.find(year); kept != rules_.end()) return &kept->second;
  if (missing_.count(year) != 0 || year < 1601 || year > 30827) return nullptr;
  TIME_ZONE_INFORMATION rules{};
  if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), nullptr, &rules)) {
    missing_.insert(year);
    return nullptr;
  }
  // Map nodes stay put, so the pointer dateWord holds survives a second year's insertion.
  return &rules_.emplace(year, rules).first->second;
}

std::uint16_t LocalDates::dateWord(std::uint64_t fileTime) {
  FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  SYSTEMTIME universal{};
  if (!FileTimeToSystemTime(&utc, &universal)) return kLastDosDate;  // only beyond 30827
  // By the UTC year's rules first; where the local date falls in another
  // year (near New Year), that year's rules decide.
  const auto localBy = [&universal](const TIME_ZONE_INFORMATION* rules, SYSTEMTIME& local) {
    return SystemTimeToTzSpecificLocalTime(rules, &universal, &local) != FALSE;
  };
  SYSTEMTIME local{};
  const TIME_ZONE_INFORMATION* rules = rulesFor(universal.wYear);
  // With null rules Windows applies the zone's current settings.
  if (!localBy(rules, local)) return kLastDosDate;
  if (local.wYear != universal.wYear) {
    // At UTC+1, 23:30 on 31 December 2023 becomes 00:30 on 1 January 2024, so 2024's rules are
    // fetched.
    const TIME_ZONE_INFORMATION* localYears = rulesFor(local.wYear);
    SYSTEMTIME again{};
    // Equal pointers mean neither year has rules.
    if (localYears != rules && localBy(localYears, again)) local = again;
  }
  return dosDateWord(local.wYear, local.wMonth, local.wDay);
}

}  // namespace tessarv::platform
