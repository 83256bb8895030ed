#include "platform/windows/windows_error.h"

#include <windows.h>

namespace tessarv::platform {

namespace {

// Not named by MinGW-w64's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;

struct Translation {
  DWORD error;
  HostStatus status;
};

// Codes whose meaning does not depend on the request.
constexpr Translation kTranslations[] = {
    {ERROR_PATH_NOT_FOUND, HostStatus::NoPath},
    {ERROR_INVALID_DRIVE, HostStatus::NoPath},
    {ERROR_DIRECTORY, HostStatus::NoPath},  // a file where a directory was named
    {ERROR_BAD_NETPATH, HostStatus::NoPath},
    {ERROR_BAD_NET_NAME, HostStatus::NoPath},
    {ERROR_INVALID_NAME, HostStatus::BadName},
    {ERROR_BAD_PATHNAME, HostStatus::BadName},
    {ERROR_FILENAME_EXCED_RANGE, HostStatus::BadName},
    {ERROR_SHARING_VIOLATION, HostStatus::Locked},
    {ERROR_LOCK_VIOLATION, HostStatus::Locked},
    {ERROR_WRITE_PROTECT, HostStatus::ReadOnly},
    {ERROR_TOO_MANY_OPEN_FILES, HostStatus::NoHandles},
    {ERROR_NOT_ENOUGH_MEMORY, HostStatus::NoMemory},
    {ERROR_OUTOFMEMORY, HostStatus::NoMemory},
    {ERROR_DISK_FULL, HostStatus::NoSpace},
    {ERROR_HANDLE_DISK_FULL, HostStatus::NoSpace},
    {kDiskQuotaExceeded, HostStatus::NoSpace},
    {ERROR_FILE_TOO_LARGE, HostStatus::NoSpace},
    {ERROR_CRC, HostStatus::IoError},
    {ERROR_READ_FAULT, HostStatus::IoError},
    {ERROR_WRITE_FAULT, HostStatus::IoError},
    {ERROR_GEN_FAILURE, HostStatus::IoError},
    {ERROR_IO_DEVICE, HostStatus::IoError},
    {ERROR_SEM_TIMEOUT, HostStatus::IoError},
    {ERROR_NETNAME_DELETED, HostStatus::IoError},
    {ERROR_UNEXP_NET_ERR, HostStatus::IoError},
};

}  // namespace

HostStatus statusFromWindowsError(std::uint32_t error, WindowsRequest request) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      // Creating fails this way only when the directory is gone.
      return request == WindowsRequest::OpenWrite ? HostStatus::NoPath : HostStatus::NotFound;
    case ERROR_NOT_READY:
      // A drive without its disc (a CD area): nothing is there to read. An
      // open file whose drive stops answering is the device's failure.
      return request == WindowsRequest::OpenRead || request == WindowsRequest::Lookup
                 ? HostStatus::NotFound
                 : HostStatus::IoError;
    case ERROR_ACCESS_DENIED:
      // Windows refuses a directory opened as a file this way too; the file
      // system tells that case apart before it asks for the translation.
      return request == WindowsRequest::OpenWrite  ? HostStatus::ReadOnly
             : request == WindowsRequest::Transfer ? HostStatus::IoError
                                                   : HostStatus::AccessDenied;
    default:
      break;
  }
  for (const Translation& translation : kTranslations) {
    if (translation.error == error) {
      // Whatever goes wrong with an open file is the device's failure, unless
      // it is a full disk.
      if (request == WindowsRequest::Transfer && translation.status != HostStatus::NoSpace &&
          translation.status != HostStatus::NoMemory) {
        return HostStatus::IoError;
      }
      return translation.status;
    }
  }
  return request == WindowsRequest::Transfer ? HostStatus::IoError : HostStatus::Other;
}

std::string windowsErrorText(std::uint32_t error) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer),
      0, nullptr);
  std::string text(buffer != nullptr ? buffer : "", length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace tessarv::platform
