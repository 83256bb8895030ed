#include "platform/charset.h"

#include <array>

#include "platform/cp437.h"

namespace tessarv::platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Bytes 128 to 255; "?" where no ASCII character looks like the glyph.
constexpr std::string_view kUpperHalf =
    "CueaaaaceeeiiiAA"   // 128-143: accented letters
    "E??ooouuyOU?????"   // 144-159: ae and AE ligatures, currency signs, f hook
    "aiounN??????????"   // 160-175
    "###|++++++|+++++"   // 176-191: shades, then box corners and tees
    "++++-++++++++=++"   // 192-207
    "+++++++++++#####"   // 208-223: blocks from 219 on
    "????????????????"   // 224-239: Greek and mathematical signs
    "??????????????#?";  // 240-255: 254 is a small block
static_assert(kUpperHalf.size() == 128);

constexpr std::array<char, 256> buildStandIns() {
  std::array<char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0) {
      table[byte] = ' ';
    } else if (byte < 32 || byte == 127) {
      table[byte] = '?';
    } else if (byte < 127) {
      table[byte] = static_cast<char>(byte);
    } else {
      table[byte] = kUpperHalf[byte - 128];
    }
  }
  return table;
}

constexpr std::array<char, 256> kStandIns = buildStandIns();

}  // namespace

std::optional<Charset> charsetNamed(std::string_view name) {
  if (equalsIgnoringCase(name, "utf-8") || equalsIgnoringCase(name, "utf8")) return Charset::Utf8;
  if (equalsIgnoringCase(name, "ascii")) return Charset::Ascii;
  if (equalsIgnoringCase(name, "cp437")) return Charset::Cp437;
  return std::nullopt;
}

char asciiStandIn(std::uint8_t byte) {
  return kStandIns[byte];
}

void appendGlyph(std::string& out, std::uint8_t byte, Charset charset) {
  switch (charset) {
    case Charset::Utf8:
      appendCp437AsUtf8(out, byte);
      return;
    case Charset::Ascii:
      out += kStandIns[byte];
      return;
    case Charset::Cp437:
      if (byte == 0) {
        out += ' ';
      } else if (byte < 32 || byte == 127) {
        out += '?';
      } else {
        out += static_cast<char>(byte);
      }
      return;
  }
}

}  // namespace tessarv::platform
