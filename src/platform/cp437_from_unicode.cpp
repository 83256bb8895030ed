#include "platform/cp437_from_unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace tessarv::platform {

namespace {

constexpr char kUnknown = '?';

// The upper half of code page 437 by character, for a binary search.
using UpperHalf = std::array<std::pair<char32_t, std::uint8_t>, 128>;

const UpperHalf& upperHalf() {
  static const UpperHalf table = [] {
    UpperHalf built{};
    for (int byte = 128; byte < 256; ++byte) {
      const auto b = static_cast<std::uint8_t>(byte);
      built[static_cast<std::size_t>(byte - 128)] = {cp437ToUnicode(b), b};
    }
    std::sort(built.begin(), built.end());
    return built;
  }();
  return table;
}

int upperHalfByte(char32_t code) {
  const UpperHalf& table = upperHalf();
  auto it =
      std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{code, 0});
  return it != table.end() && it->first == code ? it->second : -1;
}

// The base letter of each accented Latin letter, "." where there is none:
// the letters whose canonical decomposition starts with an ASCII letter, and
// the ones drawn with a stroke or bar (Ø, Đ, Ł, ...).
constexpr std::string_view kLatinFromC0 =
    "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY.."  // U+00C0
    "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"  // U+00E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"  // U+0100
    "GgGgHhHhIiIiIiIiIi..JjKk.LlLlLlL"  // U+0120
    "lLlNnNnNn...OoOoOo..RrRrRrSsSsSs"  // U+0140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz."  // U+0160
    "b......................I........"  // U+0180
    "Oo.............Uu....Zz........."  // U+01A0
    ".............AaIiOoUuUuUuUuUu.Aa"  // U+01C0
    "Aa..GgGgKkOoOo..j...Gg..NnAa...."  // U+01E0
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh"  // U+0200
    "......AaEeOoOoOoOoYy......ACc.T."  // U+0220
    "......EeJj..RrYy";                 // U+0240
constexpr std::string_view kLatinFrom1E00 =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFf"   // U+1E00
    "GgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"   // U+1E20
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRr"   // U+1E40
    "SsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"   // U+1E60
    "WwWwWwWwWwXxXxYyZzZzZzhtwy......"   // U+1E80
    "AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"   // U+1EA0
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOo"   // U+1EC0
    "OoOoUuUuUuUuUuUuUuYyYyYyYy......";  // U+1EE0
static_assert(kLatinFromC0.size() == 0x250 - 0xC0);
static_assert(kLatinFrom1E00.size() == 0x100);

char baseLetter(char32_t code) {
  char letter = '.';
  if (code >= 0xC0 && code < 0x250) letter = kLatinFromC0[code - 0xC0];
  if (code >= 0x1E00 && code < 0x1F00) letter = kLatinFrom1E00[code - 0x1E00];
  return letter == '.' ? kUnknown : letter;
}

// The accents that sit on the character before them.
bool isCombiningMark(char32_t code) {
  return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
         (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
         (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F);
}

struct Composition {
  char base;
  char32_t mark;
  std::uint8_t byte;
};

// The code page's accented letters as a letter and one combining accent.
constexpr Composition kCompositions[] = {
    {'A', 0x0308, 0x8E}, {'A', 0x030A, 0x8F}, {'C', 0x0327, 0x80}, {'E', 0x0301, 0x90},
    {'N', 0x0303, 0xA5}, {'O', 0x0308, 0x99}, {'U', 0x0308, 0x9A}, {'a', 0x0300, 0x85},
    {'a', 0x0301, 0xA0}, {'a', 0x0302, 0x83}, {'a', 0x0308, 0x84}, {'a', 0x030A, 0x86},
    {'c', 0x0327, 0x87}, {'e', 0x0300, 0x8A}, {'e', 0x0301, 0x82}, {'e', 0x0302, 0x88},
    {'e', 0x0308, 0x89}, {'i', 0x0300, 0x8D}, {'i', 0x0301, 0xA1}, {'i', 0x0302, 0x8C},
    {'i', 0x0308, 0x8B}, {'n', 0x0303, 0xA4}, {'o', 0x0300, 0x95}, {'o', 0x0301, 0xA2},
    {'o', 0x0302, 0x93}, {'o', 0x0308, 0x94}, {'u', 0x0300, 0x97}, {'u', 0x0301, 0xA3},
    {'u', 0x0302, 0x96}, {'u', 0x0308, 0x81}, {'y', 0x0308, 0x98},
};

int composed(char base, char32_t mark) {
  for (const Composition& c : kCompositions) {
    if (c.base == base && c.mark == mark) return c.byte;
  }
  return -1;
}

// Reads the character at `text[at]`, moving `at` past it; nothing for a
// piece that is not well-formed UTF-8, with `at` moved past the longest
// piece that could have begun a character (at least one byte).
bool nextCharacter(std::string_view text, std::size_t& at, char32_t& code) {
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  if (lead < 0x80) {
    code = lead;
    return true;
  }
  int continuations = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  for (; continuations > 0; --continuations) {
    if (at >= text.size()) return false;
    const auto b = static_cast<std::uint8_t>(text[at]);
    if (b < low || b > high) return false;
    ++at;
    code = code << 6 | (b & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return true;
}

}  // namespace

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool afterLetter = false;  // the last byte out is an ASCII letter read as itself
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    if (!nextCharacter(utf8, at, code)) {
      out += kUnknown;
      afterLetter = false;
      continue;
    }
    if (isCombiningMark(code)) {
      if (afterLetter) {
        const int byte = composed(out.back(), code);
        if (byte >= 0) out.back() = static_cast<char>(byte);
      }
      afterLetter = false;  // a second accent has nothing left to sit on
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
      afterLetter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
      continue;
    }
    const int byte = upperHalfByte(code);
    out += byte >= 0 ? static_cast<char>(byte) : baseLetter(code);
    afterLetter = false;
  }
  return out;
}

}  // namespace tessarv::platform
