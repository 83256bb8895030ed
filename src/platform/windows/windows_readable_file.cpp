#include "platform/windows/windows_readable_file.h"

#include <algorithm>

#include "platform/windows/windows_error.h"

namespace tessarv::platform {

HostStatus readHandle(const FileHandle& file, char* buffer, std::size_t capacity,
                      std::size_t& got) {
  got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  DWORD done = 0;
  if (!ReadFile(file.get(), buffer, wanted, &done, nullptr)) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
  }
  got = done;
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
