// The one translation of Windows error codes into the file layer's host
// statuses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// What the host was asked to do when it refused; the same error code means
// different things for different requests.
enum class WindowsRequest {
  Lookup,     // finding or examining an entry
  OpenRead,   // opening an existing file for reading
  OpenWrite,  // opening a file for writing, creating it when absent
  Transfer,   // reading, writing or cutting an open file
};

// `error` is a code from GetLastError().
HostStatus statusFromWindowsError(std::uint32_t error, WindowsRequest request);

// Windows' own message for `error`, on one line without its final period
// ("The device is not ready"); empty when Windows has none.
std::string windowsErrorText(std::uint32_t error);

}  // namespace tessarv::platform
