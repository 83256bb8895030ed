// Dates of listed files: the DOS date word as a ShortDate, the approximate day
// count that ages are measured in, and the new-file test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace tessarv::listing {

// "MM-DD-YY" from a DOS date word (day bits 0-4, month 5-8, years since 1980
// 9-15). Nothing is validated: a day or month of 0 shows as 00.
core::ShortDate dosDateToShortDate(std::uint16_t word);

// The last `width` characters of "00000" followed by the digits of the
// number's magnitude; 7 gives "07" and 1993 gives "93" for width 2.
std::string zeroPad(int number, int width);

// Days since 1980 with 365-day years and 30-day months:
// 365 * (year - 1980) + 30 * month + day. Two-digit years from 80 on are
// 19yy, the others 20yy, so ages stay small across the turn of the century.
std::int32_t dayNumber(std::string_view date);

// True when the file dated `date` is younger than `newFileDays` days on the
// run day `today`; a missing date is never new.
bool isNewFile(std::string_view date, std::string_view today, std::int16_t newFileDays);

}  // namespace tessarv::listing
