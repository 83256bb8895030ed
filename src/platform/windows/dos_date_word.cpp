#include "platform/windows/dos_date_word.h"

#include <windows.h>

#include "platform/dos_date.h"

namespace tessarv::platform {

std::uint16_t dateWordFromFileTime(std::uint64_t fileTime) {
  FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&utc, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return kLastDosDate;  // only times far beyond 30827 fail
  }
  return dosDateWord(local.wYear, local.wMonth, local.wDay);
}

}  // namespace tessarv::platform
