#include "listing/file_dates.h"

#include <cmath>
#include <cstdlib>

#include "util/number_text.h"

namespace tessarv::listing {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A two-character field of a date as a whole number. A field that holds no
// digits (the "??" of a missing date) reads as 0.
std::int32_t dateField(std::string_view date, std::size_t from, std::size_t count) {
  if (from >= date.size()) return 0;
  // Two plain digits, as every date the lookup forms has: read at once, as
  // the number reader would read them.
  if (count == 2 && from + 2 <= date.size() && isDigit(date[from]) && isDigit(date[from + 1])) {
    return (date[from] - '0') * 10 + (date[from + 1] - '0');
  }
  double value = util::numberFromText(date.substr(from, count));
  return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

core::ShortDate dosDateToShortDate(std::uint16_t word) {
  int day = word & 0x1F;
  int month = (word >> 5) & 0x0F;
  int year = 1980 + (word >> 9);
  // zeroPad(n, 2) of each field, without building the texts one by one:
  // every field is positive, so its last two digits are what zeroPad keeps.
  const auto digit = [](int n) { return static_cast<char>('0' + n % 10); };
  const char text[8] = {digit(month / 10), digit(month), '-', digit(day / 10), digit(day), '-',
                        digit(year / 10),  digit(year)};
  return core::ShortDate(text, sizeof text);
}

std::string zeroPad(int number, int width) {
  std::string digits = "00000" + std::to_string(std::abs(static_cast<long>(number)));
  if (width <= 0) return {};
  std::size_t keep = static_cast<std::size_t>(width);
  if (keep >= digits.size()) return digits;
  return digits.substr(digits.size() - keep);
}

std::int32_t dayNumber(std::string_view date) {
  std::int32_t yy = 0;
  std::int32_t mm = 0;
  std::int32_t dd = 0;
  // "MM-DD-YY" in digits, as every date the lookup forms is, read at once:
  // each entry's age is asked on both passes.
  const auto digits = [&](std::size_t at) { return isDigit(date[at]) && isDigit(date[at + 1]); };
  if (date.size() == 8 && digits(0) && digits(3) && digits(6)) {
    const auto twoDigits = [&](std::size_t at) {
      return (date[at] - '0') * 10 + (date[at + 1] - '0');
    };
    mm = twoDigits(0);
    dd = twoDigits(3);
    yy = twoDigits(6);
  } else {
    yy = dateField(date, date.size() >= 2 ? date.size() - 2 : 0, 2);
    mm = dateField(date, 0, 2);
    dd = dateField(date, 3, 2);
  }
  std::int32_t year = yy >= 80 ? 1900 + yy : 2000 + yy;
  return 365 * (year - 1980) + 30 * mm + dd;
}

bool isNewFile(std::string_view date, std::string_view today, std::int16_t newFileDays) {
  if (date == core::kMissingDate) return false;
  std::int32_t age = dayNumber(today) - dayNumber(date);
  return age < newFileDays;
}

}  // namespace tessarv::listing
