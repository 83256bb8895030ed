/*
 * Converts names between UTF-8 and UTF-16, refusing malformed text instead of putting replacement
 * characters in it. ASCII is copied unit by unit; other text goes through the Windows call twice,
 * first to count and check, then to fill a buffer of exactly that size.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace tessarv::platform {

namespace {

// ASCII, nearly every name on a board, is converted without asking the host.
bool isAscii(std::string_view text) {
  // Without the cast, a signed char from 0x80 up would be negative and pass as ASCII.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

}  // namespace

std::optional<std::wstring> wideFromUtf8(std::string_view text) {
  // Empty text counts as ASCII and returns here; the Windows call fails for a length of 0, which
  // would read as invalid.
  if (isAscii(text)) return std::wstring(text.begin(), text.end());
  const int size = static_cast<int>(text.size());
  const int count =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  // MB_ERR_INVALID_CHARS makes the count 0 for malformed UTF-8.
  if (count <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), count);
  return wide;
}

bool widens(std::string_view text) {
  if (isAscii(text)) return true;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::optional<std::string> utf8FromWide(std::wstring_view text) {
  std::string narrow;
  if (!utf8FromWide(text, narrow)) return std::nullopt;
  return narrow;
}

bool utf8FromWide(std::wstring_view text, std::string& out) {
  // Emptied first, so that a refusal below leaves no earlier name in it.
  out.clear();
  if (isAscii(text)) {
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](wchar_t c) { return static_cast<char>(c); });
    return true;
  }
  const int size = static_cast<int>(text.size());
  const int count = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr,
                                        0, nullptr, nullptr);
  if (count <= 0) return false;
  // Set to the counted bytes, with no terminator, since the length was passed explicitly.
  out.resize(static_cast<std::size_t>(count));
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, out.data(), count, nullptr,
                      nullptr);
  return true;
}

}  // namespace tessarv::platform
