/*
 * Checks how code page 437 bytes are shown in each character set and how a set is found by name.
 * asciiStandIn is held against a table and then a range; appendGlyph is compared with it for
 * ASCII, with a rule for raw code page 437, and at a single byte for UTF-8.
 */
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarv::platform {
namespace {

TEST(CharsetTest, AsciiStandInsForTheScreensGlyphs) {
  struct Case {
    std::uint8_t byte;
    char standIn;
  };
  const Case cases[] = {
      {'A', 'A'}, {'~', '~'}, {' ', ' '}, {0, ' '},                // as they are; 0 a blank
      {1, '?'},   {27, '?'},  {127, '?'},                          // pictures on the DOS screen
      {196, '-'}, {205, '='}, {179, '|'}, {186, '|'},              // rules and edges
      {213, '+'}, {184, '+'}, {212, '+'}, {190, '+'}, {201, '+'},  // corners
      {187, '+'}, {200, '+'}, {188, '+'}, {181, '+'}, {198, '+'},  // and the caption brackets
      {197, '+'}, {206, '+'}, {218, '+'}, {217, '+'},              // crossings
      {176, '#'}, {177, '#'}, {178, '#'}, {219, '#'}, {223, '#'},  // shades and blocks
      {254, '#'},                                                  // small block
      {130, 'e'}, {128, 'C'}, {142, 'A'}, {154, 'U'}, {164, 'n'},  // accented letters
      {165, 'N'}, {152, 'y'}, {160, 'a'}, {145, '?'}, {225, '?'},
      {224, '?'}, {156, '?'}, {171, '?'},  // no base letter
      {248, '?'}, {255, '?'},
  };
  for (const Case& c : cases) EXPECT_EQ(asciiStandIn(c.byte), c.standIn) << int(c.byte);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int byte = 0; byte < 256; ++byte) {
    const char standIn = asciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(standIn >= 32 && standIn < 127) << byte;
  }
}

TEST(CharsetTest, EveryByteIsOneGlyphInEverySet) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    std::string ascii;
    appendGlyph(ascii, b, Charset::Ascii);
    EXPECT_EQ(ascii, std::string(1, asciiStandIn(b)));
    std::string raw;
    appendGlyph(raw, b, Charset::Cp437);
    // Control bytes must not reach the output raw: 27 gives "?", while 201 stays 201 and 0 becomes
    // a blank.
    const bool control = (byte > 0 && byte < 32) || byte == 127;
    EXPECT_EQ(raw, control ? "?" : byte == 0 ? " " : std::string(1, static_cast<char>(b))) << byte;
  }
  std::string utf8;
  appendGlyph(utf8, 201, Charset::Utf8);
  // Byte 201 is the double-line corner U+2554, three bytes in UTF-8.
  EXPECT_EQ(utf8, "\xE2\x95\x94");
}

TEST(CharsetTest, NamesOfTheSets) {
  EXPECT_EQ(charsetNamed("utf-8"), Charset::Utf8);
  EXPECT_EQ(charsetNamed("UTF8"), Charset::Utf8);
  EXPECT_EQ(charsetNamed("Ascii"), Charset::Ascii);
  EXPECT_EQ(charsetNamed("cp437"), Charset::Cp437);
  // Case is ignored, but the rest must match: the hyphen is optional for UTF-8 and not accepted
  // here, and a trailing blank is not trimmed.
  EXPECT_EQ(charsetNamed("cp-437"), std::nullopt);
  EXPECT_EQ(charsetNamed(""), std::nullopt);
  EXPECT_EQ(charsetNamed("utf-8 "), std::nullopt);
}

}  // namespace
}  // namespace tessarv::platform
