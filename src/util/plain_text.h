// Text helpers with the system's own rules that cannot fail: 8-bit text,
// positions from 1, a blank is the space character alone (tabs are ordinary),
// upper-casing touches a-z only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarv::util {

// The text without leading and trailing blanks.
std::string trimBoth(std::string_view text);
// The same, as a view of the caller's text.
std::string_view trimmedBoth(std::string_view text);
// The same, done to the caller's text in place.
void trimBothInPlace(std::string& text);
// Trailing blanks removed.
std::string trimRight(std::string_view text);
// a-z to A-Z; every other byte unchanged.
std::string upperCase(std::string_view text);
// The same, done to the caller's text in place.
void upperCaseInPlace(std::string& text);
// The same for one byte.
constexpr char upperCaseChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Position (1-based) of the first `what` at or after `start`, 0 when none.
std::size_t findFrom(std::string_view text, char what, std::size_t start = 1);

}  // namespace tessarv::util
