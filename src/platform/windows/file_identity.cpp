#include "platform/windows/file_identity.h"

#include <utility>

namespace tessarv::platform {

namespace {

FileId idOf(const BY_HANDLE_FILE_INFORMATION& info, std::string name) {
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                std::move(name)};
}

}  // namespace

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostStatus openFailure(const std::wstring& path, DWORD error, WindowsRequest request) {
  if (error == ERROR_ACCESS_DENIED && isFolder(path)) return HostStatus::IsDirectory;
  return statusFromWindowsError(error, request);
}

HostStatus identify(HANDLE file, FileId& id) {
  if (GetFileType(file) != FILE_TYPE_DISK) return HostStatus::IsDirectory;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
  id = idOf(info, {});
  return HostStatus::Ok;
}

HostStatus identifyFolder(HANDLE folder, std::string name, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (folder == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(folder, &info)) {
    const HostStatus status = statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
    return status == HostStatus::NotFound ? HostStatus::NoPath : status;
  }
  id = idOf(info, std::move(name));
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
