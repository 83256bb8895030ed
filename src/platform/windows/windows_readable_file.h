// A Windows file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>

#include "platform/host_readable_file.h"
#include "platform/windows/file_handle.h"

namespace tessarv::platform {

// ReadFile, at most 1 GiB at a time.
HostStatus readHandle(const FileHandle& file, char* buffer, std::size_t capacity, std::size_t& got);

using WindowsReadableFile = HostReadableFile<FileHandle, readHandle>;

}  // namespace tessarv::platform
