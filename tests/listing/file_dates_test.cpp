#include "listing/file_dates.h"

#include <gtest/gtest.h>

#include "list_files_fixture.h"

namespace tessarv::listing {
namespace {

TEST(DosDateToShortDate, UnpacksDayMonthAndYearWithoutValidating) {
  struct Case {
    std::uint16_t word;
    const char* expected;
  };
  const Case cases[] = {
      {0x0000, "00-00-80"},                      // nothing set: day 0, month 0, 1980
      {0x1A4F, "02-15-93"},                      // 15 February 1993
      {(20 << 9) | (1 << 5) | 1, "01-01-00"},    // 1 January 2000 keeps only "00"
      {(12 << 9) | (3 << 5) | 10, "03-10-92"},   //
      {0xFFFF, "15-31-07"},                      // month 15 shown as is; 2107
      {(127 << 9) | (13 << 5) | 0, "13-00-07"},  // the year field is unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosDateToShortDate(c.word), c.expected) << std::hex << c.word;
  }
}

TEST(ZeroPad, KeepsTheLastDigitsOfTheMagnitude) {
  EXPECT_EQ(zeroPad(7, 2), "07");
  EXPECT_EQ(zeroPad(0, 2), "00");
  EXPECT_EQ(zeroPad(1993, 2), "93");
  EXPECT_EQ(zeroPad(-5, 2), "05");
  EXPECT_EQ(zeroPad(-32768, 2), "68");
  EXPECT_EQ(zeroPad(2024, 4), "2024");
  EXPECT_EQ(zeroPad(5, 8), "000005");  // never more than "00000" and the digits
}

TEST(DayNumber, CountsDaysFrom1980WithShortYearsAndMonths) {
  EXPECT_EQ(dayNumber("03-10-92"), 4480);
  EXPECT_EQ(dayNumber("02-15-93"), 4820);
  EXPECT_EQ(dayNumber("00-00-80"), 0);
  EXPECT_EQ(dayNumber("12-31-99"), 6935 + 360 + 31);
  EXPECT_EQ(dayNumber("01-01-00"), 7300 + 30 + 1);  // 2000 follows 1999
  EXPECT_EQ(dayNumber("12-31-79"), 36135 + 391);    // 2079: beyond 16 bits, no wrap
  // Fields that are not two digits are read as the number reader reads them.
  EXPECT_EQ(dayNumber(" 3-1 -92"), dayNumber("03-01-92"));
  EXPECT_EQ(dayNumber("??-??-??"), 7300);
  EXPECT_EQ(dayNumber("03/10/92"), 4480);    // any separators
  EXPECT_EQ(dayNumber("03-10-1992"), 4480);  // the year's last two digits
}

struct AgeCase {
  const char* today;
  const char* file;
  int newFileDays;
  int age;
  bool isNew;
};

TEST(IsNewFile, ComparesTheAgeStrictlyWithTheLimit) {
  const AgeCase cases[] = {
      {"03-10-92", "03-03-92", 7, 7, false},  // exactly the limit is not new
      {"03-10-92", "03-04-92", 7, 6, true},
      {"03-10-92", "03-10-92", 7, 0, true},
      {"03-10-92", "03-20-92", 7, -10, true},  // dated after the run day
      {"02-01-92", "01-31-92", 7, 0, true},    // 30-day months
      {"03-01-92", "02-28-92", 7, 3, true},
      {"01-01-92", "12-31-91", 7, 5, true},
      // Years below 80 are 20yy: a December 1999 file is 30 days old in
      // January 2000 instead of a wrapped 16-bit difference.
      {"01-15-00", "12-20-99", 7, 30, false},
      // Still not new, now for its real age rather than a wrap-around.
      {"01-15-00", "12-20-89", 7, 3680, false},
      // A 1985 file is old in 2000, not a negative age that passes as new.
      {"01-15-00", "06-01-85", 7, 5339, false},
      {"01-01-00", "12-31-99", 7, 5, true},   // new across the century
      {"12-31-99", "01-01-00", 7, -5, true},  // after the run day, across it
      // Ages beyond 16 bits are not wrapped into new files.
      {"01-15-79", "12-20-80", 7, 35800, false},
      {"03-10-92", "00-00-80", 7, 4480, false},  // the date word 0
      // A limit of 0: only files dated after the run day.
      {"03-10-92", "03-10-92", 0, 0, false},
      {"03-10-92", "03-11-92", 0, -1, true},
      // A limit of -3: only files dated more than 3 days after the run day.
      {"03-10-92", "03-13-92", -3, -3, false},
      {"03-10-92", "03-14-92", -3, -4, true},
  };
  for (const AgeCase& c : cases) {
    EXPECT_EQ(dayNumber(c.today) - dayNumber(c.file), c.age) << c.today << " " << c.file;
    EXPECT_EQ(isNewFile(c.file, c.today, static_cast<std::int16_t>(c.newFileDays)), c.isNew)
        << c.today << " " << c.file << " limit " << c.newFileDays;
  }
}

TEST(IsNewFile, AMissingDateIsNeverNew) {
  EXPECT_FALSE(isNewFile(core::kMissingDate, "03-10-92", 32767));
}

}  // namespace
}  // namespace tessarv::listing
