#include "platform/windows/file_identity.h"

#include <cstring>
#include <utility>

namespace tessarv::platform {

namespace {

// The volume's serial number and the file's identifier on it, both from the
// file's own information (FileIdInfo): the serial that the by-handle
// information gives is a question to the volume, which Wine sends to its
// mount manager, a round trip for every file opened. An identifier of 128
// bits (ReFS) is folded into the 64 that FileId keeps; NTFS's fit whole.
bool idOf(HANDLE file, std::string name, FileId& id) {
  FILE_ID_INFO info{};
  if (!GetFileInformationByHandleEx(file, FileIdInfo, &info, sizeof info)) return false;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  static_assert(sizeof info.FileId.Identifier == sizeof low + sizeof high);
  std::memcpy(&low, info.FileId.Identifier, sizeof low);
  std::memcpy(&high, info.FileId.Identifier + sizeof low, sizeof high);
  id = FileId{info.VolumeSerialNumber, low ^ high, std::move(name)};
  return true;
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

HostStatus checkOrdinary(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return HostStatus::IsDirectory;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
  }
  if ((basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
  return HostStatus::Ok;
}

bool identifyOpen(HANDLE file, FileId& id) {
  return idOf(file, {}, id);
}

HostStatus identify(HANDLE file, FileId& id) {
  if (const HostStatus status = checkOrdinary(file); status != HostStatus::Ok) return status;
  if (!idOf(file, {}, id)) return statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
  return HostStatus::Ok;
}

HostStatus identifyFolder(HANDLE folder, std::string name, FileId& id) {
  if (folder == INVALID_HANDLE_VALUE || !idOf(folder, std::move(name), id)) {
    const HostStatus status = statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
    return status == HostStatus::NotFound ? HostStatus::NoPath : status;
  }
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
