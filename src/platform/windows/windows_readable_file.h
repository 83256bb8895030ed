// A Windows file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_readable_file.h"
#include "platform/windows/file_handle.h"

namespace tessarv::platform {

// The handle and the host path (with the "\\?\" prefix) that the file was
// named by.
struct ReadHandle {
  FileHandle file;
  std::wstring path;
};

// ReadFile, at most 1 GiB at a time; `why` takes the system's message when
// it fails.
HostStatus readHandle(const ReadHandle& file, char* buffer, std::size_t capacity, std::size_t& got,
                      std::string& why);

// SetFilePointerEx to the first byte.
HostStatus rewindHandle(const ReadHandle& file, std::string& why);

// The open file's identity (see file_identity.h), asked of Windows only when
// a list is opened beside it: the volume's serial number is a round trip to
// Wine's mount manager. One that Windows cannot tell is the same as no
// other file's.
FileId identityOfHandle(const ReadHandle& file);

// The path the file was named by, as the sysop would type it (see
// shown_path.h), found only for a failure's reason: it reads every folder on
// the way.
std::string shownPathOfHandle(const ReadHandle& file, const std::string& given);

// Windows fixes an open's sharing for its life: a probe's handle, which
// shares nothing, would refuse every other reader while it is kept, so the
// probe is let go and the file opened again.
using WindowsReadableFile =
    HostReadableFile<ReadHandle, readHandle, rewindHandle, sharingFixed<ReadHandle>,
                     identityOfHandle, shownPathOfHandle>;

}  // namespace tessarv::platform
