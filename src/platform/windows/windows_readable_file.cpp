/*
 * Reads, rewinds and identifies an open file through its Windows handle, as free functions that
 * the header passes to HostReadableFile. The handle's own file position carries over between
 * calls, so each read continues where the last ended until a rewind. A failed read or rewind sets
 * both its status and `why` from one error code.
 */
#include "platform/windows/windows_readable_file.h"

#include <algorithm>

#include "platform/windows/file_identity.h"
#include "platform/windows/shown_path.h"
#include "platform/windows/windows_error.h"

namespace tessarv::platform {

HostStatus readHandle(const ReadHandle& file, char* buffer, std::size_t capacity, std::size_t& got,
                      std::string& why) {
  got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  DWORD done = 0;
  if (!ReadFile(file.file.get(), buffer, wanted, &done, nullptr)) {
    // Taken before any other call can replace the thread's last error.
    const DWORD error = GetLastError();
    why = windowsErrorText(error);
    return statusFromWindowsError(error, WindowsRequest::Transfer);
  }
  // With a nonzero capacity, Ok with no bytes means the end of the file.
  got = done;
  return HostStatus::Ok;
}

HostStatus rewindHandle(const ReadHandle& file, std::string& why) {
  LARGE_INTEGER start{};
  if (SetFilePointerEx(file.file.get(), start, nullptr, FILE_BEGIN)) return HostStatus::Ok;
  const DWORD error = GetLastError();
  why = windowsErrorText(error);
  return statusFromWindowsError(error, WindowsRequest::Transfer);
}

FileId identityOfHandle(const ReadHandle& file) {
  FileId id;
  // No list's identity has an empty volume and index with this name (a
  // list's name is a DOS name).
  if (!identifyOpen(file.file.get(), id)) id = FileId{0, 0, std::string(1, '\0')};
  return id;
}

std::string shownPathOfHandle(const ReadHandle& file, const std::string&) {
  std::string shown;
  (void)shownPathOf(file.path, shown);
  return shown;
}

}  // namespace tessarv::platform
