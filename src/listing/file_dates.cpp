#include "listing/file_dates.h"

#include <cmath>
#include <cstdlib>

#include "listing/number_text.h"

namespace tessarv::listing {

namespace {

// A two-character field of a date as a whole number. A field that holds no
// digits (the "??" of a missing date) reads as 0.
std::int32_t dateField(std::string_view date, std::size_t from, std::size_t count) {
  if (from >= date.size()) return 0;
  double value = numberFromText(date.substr(from, count));
  return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

run::ShortDate dosDateToShortDate(std::uint16_t word) {
  int day = word & 0x1F;
  int month = (word >> 5) & 0x0F;
  int year = 1980 + (word >> 9);
  return zeroPad(month, 2) + "-" + zeroPad(day, 2) + "-" + zeroPad(year, 2);
}

std::string zeroPad(int number, int width) {
  std::string digits = "00000" + std::to_string(std::abs(static_cast<long>(number)));
  if (width <= 0) return {};
  std::size_t keep = static_cast<std::size_t>(width);
  if (keep >= digits.size()) return digits;
  return digits.substr(digits.size() - keep);
}

std::int32_t dayNumber(std::string_view date) {
  std::int32_t yy = dateField(date, date.size() >= 2 ? date.size() - 2 : 0, 2);
  std::int32_t mm = dateField(date, 0, 2);
  std::int32_t dd = dateField(date, 3, 2);
  std::int32_t year = yy >= 80 ? 1900 + yy : 2000 + yy;
  return 365 * (year - 1980) + 30 * mm + dd;
}

bool isNewFile(const run::Run& run, std::string_view date) {
  if (date == run::kMissingDate) return false;
  std::int32_t age = dayNumber(run.todayDate) - dayNumber(date);
  return age < run.config.newFileDays;
}

}  // namespace tessarv::listing
