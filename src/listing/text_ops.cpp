/*
 * Trims, cuts, searches and overlays strings and rounds numbers to 16 bits, turning 1-based
 * positions into 0-based offsets inside. The functions keep no state between calls. Those that
 * refuse an argument report it to the caller's policy first; if that call returns, they yield an
 * empty text or 0, or leave the target untouched.
 */
#include "listing/text_ops.h"

#include <cmath>

namespace tessarv::listing {

using run::FileErrorCode;

std::string trimBoth(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void trimBothInPlace(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    text.clear();
    return;
  }
  // The tail goes first, while `last` still matches the text; a non-blank is known to remain, so
  // the second search cannot fail.
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(' '));
}

std::string trimRight(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string leftPart(run::ErrorPolicy& policy, std::string_view text, long count) {
  if (count < 0) {
    policy.handleFileError(FileErrorCode::IllegalFunctionCall);
    return {};
  }
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string middlePart(run::ErrorPolicy& policy, std::string_view text, long start, long count) {
  if (start < 1) {
    policy.handleFileError(FileErrorCode::IllegalFunctionCall);
    return {};
  }
  std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  if (count < 0) return std::string(text.substr(from));
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

// A `start` of 0 counts as 1, which keeps `start - 1` from wrapping around.
std::size_t findFrom(std::string_view text, char what, std::size_t start) {
  if (start < 1) start = 1;
  std::size_t at = text.find(what, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

void layOver(run::ErrorPolicy& policy, std::string& target, long k, std::string_view text) {
  if (k < 1 || static_cast<std::size_t>(k) > target.size()) {
    policy.handleFileError(FileErrorCode::IllegalFunctionCall);
    return;
  }
  std::size_t from = static_cast<std::size_t>(k - 1);
  // With target "ABCDE", k = 4 and text "xyz", from is 3 and n is min(3, 2) = 2, giving "ABCxy".
  std::size_t n = std::min(text.size(), target.size() - from);
  target.replace(from, n, text.substr(0, n));
}

std::int16_t roundToInt16(run::ErrorPolicy& policy, double value) {
  double rounded = std::nearbyint(value);  // default rounding mode: halves to even
  // Tested after rounding, so 32767.4 passes and 32767.5 overflows; the negated form also catches
  // NaN, which fails both comparisons.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    policy.handleFileError(FileErrorCode::Overflow);
    return 0;
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tessarv::listing
