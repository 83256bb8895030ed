// A Windows file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_readable_file.h"
#include "platform/windows/file_handle.h"

namespace tessarv::platform {

// ReadFile, at most 1 GiB at a time; `why` takes the system's message when
// it fails.
HostStatus readHandle(const FileHandle& file, char* buffer, std::size_t capacity, std::size_t& got,
                      std::string& why);

// SetFilePointerEx to the first byte.
HostStatus rewindHandle(const FileHandle& file, std::string& why);

// Windows fixes an open's sharing for its life: a probe's handle, which
// shares nothing, would refuse every other reader while it is kept, so the
// probe is let go and the file opened again.
using WindowsReadableFile = HostReadableFile<FileHandle, readHandle, rewindHandle>;

}  // namespace tessarv::platform
