#include "platform/windows/windows_readable_file.h"

#include <algorithm>

#include "platform/windows/windows_error.h"

namespace tessarv::platform {

HostStatus readHandle(const FileHandle& file, char* buffer, std::size_t capacity, std::size_t& got,
                      std::string& why) {
  got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  DWORD done = 0;
  if (!ReadFile(file.get(), buffer, wanted, &done, nullptr)) {
    const DWORD error = GetLastError();
    why = windowsErrorText(error);
    return statusFromWindowsError(error, WindowsRequest::Transfer);
  }
  got = done;
  return HostStatus::Ok;
}

HostStatus rewindHandle(const FileHandle& file, std::string& why) {
  LARGE_INTEGER start{};
  if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return HostStatus::Ok;
  const DWORD error = GetLastError();
  why = windowsErrorText(error);
  return statusFromWindowsError(error, WindowsRequest::Transfer);
}

}  // namespace tessarv::platform
