#include "platform/host_file_system.h"

#include <windows.h>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_file_system.h"

namespace tessarv::platform {

// Read as UTF-16, so that a folder of any name maps (the C library's getenv
// gives the ANSI code page's text).
DriveMap driveMapFromEnvironment() {
  DriveMap drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::wstring name = std::wstring(L"TESSARV_DRIVE_") + static_cast<wchar_t>(letter);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size <= 1) continue;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    if (length == 0 || length >= size) continue;
    value.resize(length);
    if (const std::optional<std::string> folder = utf8FromWide(value)) drives[letter] = *folder;
  }
  return drives;
}

std::unique_ptr<FileSystem> makeHostFileSystem(const DriveMap& drives) {
  return std::make_unique<WindowsFileSystem>(drives);
}

}  // namespace tessarv::platform
