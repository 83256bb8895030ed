// Code page 437, the program's 8-bit character set, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace tessarv::platform {

// The glyph that the byte shows on the text screen: 1 to 31 and 127 are
// pictures there, not controls; 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);

// Appends the byte's glyph in UTF-8.
void appendCp437AsUtf8(std::string& out, std::uint8_t byte);

}  // namespace tessarv::platform
