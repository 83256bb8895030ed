/*
 * Converts numbers to display text and text back to numbers. A float takes a short way when it is
 * a small whole number; otherwise its decimal digits are rounded to seven by hand and laid out in
 * plain or exponent form. The reader works in one pass, either through the radix reader after "&"
 * or by gathering a cleaned copy for strtod. No state is kept between calls.
 */
#include "util/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessarv::util {

namespace {

constexpr int kSignificant = 7;

bool isSkippable(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Sign and at least two digits: 7 gives "+07", -12 gives "-12".
std::string exponentText(int exponent) {
  std::string out = exponent < 0 ? "-" : "+";
  int magnitude = exponent < 0 ? -exponent : exponent;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return out + digits;
}

// Stops at the first character that is no digit of the radix and returns what it has: "1F" in
// radix 16 is 1 * 16 + 15 = 31, and no digits give 0.
double readRadix(std::string_view text, std::size_t at, int radix) {
  double value = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    int digit;
    if (isDigit(c)) {
      digit = c - '0';
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    // Ends an octal number at an 8 or 9.
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  return value;
}

}  // namespace

std::string numberText(float value) {
  // Negative zero compares equal to zero, so it shows no minus.
  if (value == 0.0f || std::isnan(value)) return " 0";
  std::string sign = value < 0 ? "-" : " ";
  double magnitude = std::fabs(static_cast<double>(value));
  // Counters are whole numbers far below the exponent form: the common case
  // needs no decimal expansion.
  if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
    return sign + std::to_string(static_cast<long>(magnitude));
  }
  if (std::isinf(magnitude)) return sign + "INF";

  // The exact decimal expansion decides the rounding by its first dropped
  // digit alone (5 or more rounds up), which printf's own rounding would not.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.60e", magnitude);
  std::string expansion(buffer);
  std::size_t ePos = expansion.find('e');
  int exponent = std::atoi(expansion.c_str() + ePos + 1);
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i) {
    if (isDigit(expansion[i])) digits += expansion[i];
  }
  if (digits.size() <= kSignificant) digits.append(kSignificant + 1 - digits.size(), '0');
  // The eighth digit decides: 1234566.5 has the digits 12345665, so it becomes 1234567, where
  // rounding ties to even would give 1234566.
  bool roundUp = digits[kSignificant] >= '5';
  digits.resize(kSignificant);
  if (roundUp) {
    int i = kSignificant - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    // The carry ran through all seven nines. The float nearest 0.01 is 0.00999999977..., so its
    // digits become 1000000 and the exponent goes from -3 to -2, which shows as " .01".
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  int count = static_cast<int>(digits.size());
  // Digits needed after the point in plain form: 12.5 has digits 125 and exponent 1, so 1. For 2
  // to the power -23, digits 1192093 and exponent -7 need 13, so it shows as " 1.192093E-07".
  int placesAfterPoint = (count - 1) - exponent;
  if (exponent >= kSignificant || placesAfterPoint > kSignificant) {
    std::string out = sign + digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    return out + "E" + exponentText(exponent);
  }
  // No zero before the point: 0.0625 shows as " .0625".
  if (exponent < 0) return sign + "." + std::string(-exponent - 1, '0') + digits;
  std::string integer = digits.substr(0, std::min(count, exponent + 1));
  // Puts back zeros stripped after rounding: 1234559.875 rounds to 1234560, is cut to 123456 and
  // gets its last 0 again.
  if (count < exponent + 1) integer.append(exponent + 1 - count, '0');
  std::string out = sign + integer;
  if (count > exponent + 1) out += "." + digits.substr(exponent + 1);
  return out;
}

std::string numberText(std::int64_t value) {
  if (value < 0) {
    // Through unsigned so the most negative value keeps all its digits.
    std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(value);
    return "-" + std::to_string(magnitude);
  }
  return " " + std::to_string(value);
}

double numberFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isSkippable(text[at])) ++at;
  if (at < text.size() && text[at] == '&') {
    std::size_t next = at + 1;
    if (next < text.size()) {
      char kind = text[next];
      // Only the capitals introduce a radix, as written; comparisons are
      // case-sensitive wherever nothing says otherwise.
      if (kind == 'H') return readRadix(text, next + 1, 16);
      if (kind == 'O') return readRadix(text, next + 1, 8);
      // Starts at the digit itself, since it belongs to the number: "&17" is 15.
      if (isDigit(kind)) return readRadix(text, next, 8);
    }
    return 0;
  }

  // Gather the number's characters without the skipped ones, then convert.
  std::string clean;
  // Counts digits before the exponent only, so "E5" reads as 0.
  bool anyDigit = false;
  bool seenPoint = false;
  bool inExponent = false;
  bool exponentSignAllowed = false;
  bool signAllowed = true;
  for (; at < text.size(); ++at) {
    char c = text[at];
    // Skipping leaves the flags alone, so a sign may follow blanks: "1 2.5E 1" is gathered as
    // "12.5e1", which is 125.
    if (isSkippable(c)) continue;
    if (signAllowed && (c == '+' || c == '-')) {
      clean += c;
      signAllowed = false;
      continue;
    }
    signAllowed = false;
    if (exponentSignAllowed && (c == '+' || c == '-')) {
      clean += c;
      exponentSignAllowed = false;
      continue;
    }
    exponentSignAllowed = false;
    if (isDigit(c)) {
      clean += c;
      if (!inExponent) anyDigit = true;
      continue;
    }
    if (c == '.' && !seenPoint && !inExponent) {
      clean += c;
      seenPoint = true;
      continue;
    }
    if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && !inExponent && anyDigit) {
      // D is written as e because strtod does not take D as an exponent mark.
      clean += 'e';
      inExponent = true;
      exponentSignAllowed = true;
      continue;
    }
    // Anything else ends the number, a second point too: "1.2.3" reads as 1.2.
    break;
  }
  if (!anyDigit) return 0;
  // A dangling exponent ("1E", "1E-") adds nothing.
  while (!clean.empty() && (clean.back() == 'e' || clean.back() == '+' || clean.back() == '-')) {
    clean.pop_back();
  }
  double value = std::strtod(clean.c_str(), nullptr);
  // Turns the negative zero of "-0" into plain zero.
  return value == 0 ? 0.0 : value;
}

}  // namespace tessarv::util
