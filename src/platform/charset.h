// How the program's code page 437 characters are written out for a reader:
// as UTF-8, as plain ASCII stand-ins (for a terminal whose locale is not
// UTF-8), or as the raw bytes (for a real code page 437 terminal).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarv::platform {

enum class Charset {
  Utf8,
  Ascii,
  Cp437,
};

// The character set that TESSARV_CHARSET names: "utf-8" (or "utf8"),
// "ascii", "cp437", in any case. Nothing for any other text.
std::optional<Charset> charsetNamed(std::string_view name);

// The stand-in for a byte on a terminal that shows ASCII only: "+ - | =" for
// the box characters, "#" for shades and blocks, the base letter for an
// accented one, "?" for the rest. Bytes 32 to 126 stand for themselves, 0 is
// a blank.
char asciiStandIn(std::uint8_t byte);

// Appends the byte as `charset` writes it; one terminal column in every set.
// Bytes that show pictures on the DOS screen (1 to 31, 127) would steer a
// terminal as raw bytes, so the raw set writes "?" for them.
void appendGlyph(std::string& out, std::uint8_t byte, Charset charset);

}  // namespace tessarv::platform
