#include "platform/windows/dos_date_word.h"

#include <windows.h>

namespace tessarv::platform {

namespace {

constexpr std::uint16_t kFirstDateWord = 1 | (1 << 5);                // 1 January 1980
constexpr std::uint16_t kLastDateWord = 31 | (12 << 5) | (127 << 9);  // 31 December 2107

}  // namespace

std::uint16_t dateWordFromFileTime(std::uint64_t fileTime) {
  FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&utc, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return kLastDateWord;  // only times far beyond 30827 fail
  }
  if (local.wYear < 1980) return kFirstDateWord;
  if (local.wYear > 2107) return kLastDateWord;
  return static_cast<std::uint16_t>(local.wDay | (local.wMonth << 5) | ((local.wYear - 1980) << 9));
}

}  // namespace tessarv::platform
