#include "platform/standard_error.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/windows/wide_text.h"

namespace tessarv::platform {

void writeStandardError(std::string_view text) {
  std::fflush(stderr);
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // A console shows UTF-16 in its own font whatever its code page, which is
  // the sysop's again by now; UTF-8 bytes would show as that code page's
  // letters.
  const std::optional<std::wstring> wide =
      handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)
          ? wideFromUtf8(text)
          : std::nullopt;
  if (!wide) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return;
  }
  const wchar_t* at = wide->data();
  std::size_t left = wide->size();
  while (left > 0) {
    const DWORD piece = static_cast<DWORD>(left < 8192 ? left : 8192);
    DWORD written = 0;
    if (!WriteConsoleW(handle, at, piece, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

}  // namespace tessarv::platform
