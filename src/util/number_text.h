// Numbers as the lists and the screen show them, and the shared number reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarv::util {

// A blank (or "-") then the digits; 7 significant digits for a single
// precision value, with the exponent form past that; no trailing blank.
std::string numberText(float value);
// Whole numbers show all their digits.
std::string numberText(std::int64_t value);

// Reads a number from the start of a text: blanks, tabs, CR and LF skipped
// anywhere, optional sign, digits with one point, an E or D exponent; "&H" hex
// and "&O" or "&<digit>" octal. A text without digits reads as 0.
double numberFromText(std::string_view text);

}  // namespace tessarv::util
