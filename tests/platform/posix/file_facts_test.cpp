/*
 * Checks how a host time becomes the 16-bit DOS date word, mostly with local calendar times on and
 * just past the ends of the word's range.
 */
#include "platform/posix/file_facts.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "support/file_reads.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::dateWord;

std::time_t localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Minus one leaves it to mktime to find out whether daylight saving applies on that day.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The first word is worked out by hand, independent of dateWord: (1993 - 1980) << 9 is 0x1A00, 2
// << 5 is 0x40 and 15 is 0x0F, together 0x1A4F.
TEST(DateWordTest, ClampsToTheRangeOfTheWord) {
  const std::vector<std::pair<std::time_t, std::uint16_t>> cases = {
      {localTime(1993, 2, 15), 0x1A4F},
      {localTime(2000, 1, 1), dateWord(2000, 1, 1)},
      {localTime(1980, 1, 1, 0, 0, 0), dateWord(1980, 1, 1)},
      {localTime(1979, 12, 31, 23, 59, 59), dateWord(1980, 1, 1)},
      {0, dateWord(1980, 1, 1)},
      {localTime(2107, 12, 31, 23, 59, 59), dateWord(2107, 12, 31)},
      {localTime(2108, 1, 1, 0, 0, 0), dateWord(2107, 12, 31)},
      {std::numeric_limits<std::time_t>::max(), dateWord(2107, 12, 31)},
      {std::numeric_limits<std::time_t>::min(), dateWord(1980, 1, 1)},
  };
  for (const auto& [time, word] : cases) {
    SCOPED_TRACE(time);
    EXPECT_EQ(dateWordFromTime(time), word);
  }
}

}  // namespace
}  // namespace tessarv::platform
