/*
 * Checks the map from code page 437 bytes to Unicode and its UTF-8 form. Hand-picked pairs pin
 * known glyphs, a sweep over the byte values finds repeated or unprintable results, and one string
 * built by successive appends fixes the encoding lengths.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessarv::platform {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    int byte;
    char32_t code;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {10, U'\u25D9'},  {13, U'\u266A'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},
      {127, U'\u2302'}, {128, U'\u00C7'}, {158, U'\u20A7'}, {176, U'\u2591'}, {177, U'\u2592'},
      {179, U'\u2502'}, {181, U'\u2561'}, {184, U'\u2555'}, {186, U'\u2551'}, {187, U'\u2557'},
      {188, U'\u255D'}, {190, U'\u255B'}, {196, U'\u2500'}, {198, U'\u255E'}, {200, U'\u255A'},
      {201, U'\u2554'}, {205, U'\u2550'}, {212, U'\u2558'}, {213, U'\u2552'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {225, U'\u00DF'}, {230, U'\u00B5'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.code) << c.byte;
  }
}

TEST(Cp437Test, EveryByteButZeroHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shows as a space, as byte 32 does, and would count as a repeat.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t code = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // Rules out the controls below 0x20 and from 0x7F to 0x9F; U+00A0, the glyph of byte 255, just
    // passes.
    EXPECT_TRUE(code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)) << byte;
    EXPECT_TRUE(seen.insert(code).second) << "byte " << byte << " repeats a glyph";
  }
}

TEST(Cp437Test, AppendsUtf8OfOneTwoAndThreeBytes) {
  std::string out;
  appendCp437AsUtf8(out, 'z');
  appendCp437AsUtf8(out, 130);  // U+00E9
  appendCp437AsUtf8(out, 201);  // U+2554
  EXPECT_EQ(out, "z\xC3\xA9\xE2\x95\x94");
}

}  // namespace
}  // namespace tessarv::platform
