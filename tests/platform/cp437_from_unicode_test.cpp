/*
 * Checks the conversion of UTF-8 text to code page 437 from two sides. A table of literal pairs
 * covers what a plain character map would miss: base letters or "?" as fallbacks, accents that
 * arrive as separate characters, and malformed bytes. A loop then sends every byte value out
 * through appendCp437AsUtf8 and back.
 */
#include "platform/cp437_from_unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace tessarv::platform {
namespace {

TEST(Cp437FromUnicodeTest, Lines) {
  struct Case {
    const char* what;
    std::string utf8, cp437;
  };
  // Malformed input gives one "?" per broken piece: E2 95 is a good beginning cut short and gives
  // one, while C0 AF gives two because neither byte is valid there. Literals are split where the
  // next letter, such as b, would be read as another hex digit.
  const Case cases[] = {
      {"ASCII and controls", "FOO.ZIP\ta\x01\x7F", "FOO.ZIP\ta\x01\x7F"},
      {"two bytes", "Caf\xC3\xA9 \xC3\xBC \xC3\x9F \xC2\xA0", "Caf\x82 \x81 \xE1 \xFF"},
      {"Greek", "\xCE\xA3\xCF\x80\xCE\xB1", "\xE4\xE3\xE0"},
      {"three bytes", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x91 \xE2\x88\x9E",
       "\xC9\xCD\xBB \xB0 \xEC"},
      {"four bytes", "a\xF0\x9F\x98\x80z", "a?z"},
      {"base letters", "\xC5\x91 \xC5\x81 \xE1\xBA\xA1 \xC3\x98 \xC4\x8D", "o L a O c"},
      {"no form", "\xD0\x94 \xE2\x82\xAC \xE4\xB8\xAD \xC5\x92", "? ? ? ?"},
      {"pictures below 32 stay out", "\xE2\x86\x92 \xE2\x97\x99 \xE2\x99\xAA \xE2\x98\xBA \xC2\xA7",
       "? ? ? ? ?"},
      {"replacement character", "\xEF\xBF\xBD", "?"},
      {"combining accent", "Cafe\xCC\x81 E\xCC\x81 u\xCC\x88", "Caf\x82 \x90 \x81"},
      {"accent without a composed form", "g\xCC\x81 \xC3\xA9\xCC\x81", "g \x82"},
      {"accent after an accent", "e\xCC\x81\xCC\x81", "\x82"},
      {"accent with nothing under it", "\xCC\x81x \xCC\x81", "x "},
      {"invalid byte",
       "a\xFF"
       "b",
       "a?b"},
      {"lead byte cut short", "a\xC3(", "a?("},
      {"three bytes cut short", "\xE2\x95", "?"},
      {"four bytes cut short",
       "\xF0\x9F\x98"
       "A",
       "?A"},
      {"overlong", "\xC0\xAF \xE0\x80\xAF", "?? ???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << c.what;
}

TEST(Cp437FromUnicodeTest, EveryCharacterOfTheCodePageFindsItsByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    std::string utf8;
    appendCp437AsUtf8(utf8, b);
    std::string expected(1, static_cast<char>(b));
    if (byte == 0) expected = " ";  // its glyph is a blank
    // Byte 1 goes out as U+263A and comes back as "?", because the pictures in the control range
    // are refused on the way in.
    if ((byte >= 1 && byte < 32) || byte == 127) expected = "?";
    EXPECT_EQ(cp437FromUtf8(utf8), expected) << byte;
  }
}

}  // namespace
}  // namespace tessarv::platform
