// The DOS date word of a file: days in bits 0-4, month in 5-8, years since
// 1980 in 9-15. Each host reads a file's local calendar date its own way;
// the packing and its range are the same everywhere.
#pragma once

#include <cstdint>

namespace tessarv::platform {

inline constexpr std::uint16_t kFirstDosDate = 1 | (1 << 5);                // 1 January 1980
inline constexpr std::uint16_t kLastDosDate = 31 | (12 << 5) | (127 << 9);  // 31 December 2107

// The word of a calendar date, clamped to the word's range.
constexpr std::uint16_t dosDateWord(int year, int month, int day) {
  if (year < 1980) return kFirstDosDate;
  if (year > 2107) return kLastDosDate;
  return static_cast<std::uint16_t>(day | (month << 5) | ((year - 1980) << 9));
}

}  // namespace tessarv::platform
