// What an open Windows file is, and why an open failed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/windows/windows_error.h"

namespace tessarv::platform {

// A FILETIME as one count of 100-nanosecond ticks.
std::uint64_t ticksOf(const FILETIME& time);

// True when `path` names an existing folder.
bool isFolder(const std::wstring& path);

// Why an open of `path` failed. Windows refuses a folder opened as a file
// with "access denied", which the file layer must see as a folder.
HostStatus openFailure(const std::wstring& path, DWORD error, WindowsRequest request);

// Ok for an open ordinary file, IsDirectory for anything else (a device, a
// pipe, a folder).
HostStatus checkOrdinary(HANDLE file);

// The identity of an open file, from its own information (FileIdInfo); false
// when Windows cannot tell it.
bool identifyOpen(HANDLE file, FileId& id);

// checkOrdinary, then the identity of the open file.
HostStatus identify(HANDLE file, FileId& id);

// The identity of an open folder's volume and index, with `name` (the
// identity of a new list in it).
HostStatus identifyFolder(HANDLE folder, std::string name, FileId& id);

}  // namespace tessarv::platform
