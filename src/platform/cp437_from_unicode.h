// UTF-8 text in the program's code page 437, for input files written in
// UTF-8 or UTF-16 (util/text_decoder cuts them into UTF-8 lines).
#pragma once

#include <string>
#include <string_view>

namespace tessarv::platform {

// The line in code page 437, one byte for each character, so that columns
// count characters:
// - ASCII stands as it is, control characters included;
// - a character that code page 437 shows from byte 128 up is that byte (é
//   0x82, ß 0xE1, ═ 0xCD, Σ 0xE4, U+00A0 0xFF);
// - an accented Latin letter without a byte of its own is its base letter
//   (ő o, Ł L); a combining accent after a letter makes the letter that code
//   page 437 has for the pair (e and U+0301 give é), and is otherwise dropped;
// - every other character is "?", and so is each piece of text that is not
//   well-formed UTF-8 (one "?" for each longest piece that could have begun a
//   character). The code page's pictures below 32 and at 127 (☺, ◙, →) are
//   "?" too: in a text file those bytes are controls that would cut a line,
//   end the file or steer a terminal.
std::string cp437FromUtf8(std::string_view utf8);

}  // namespace tessarv::platform
