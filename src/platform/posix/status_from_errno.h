// The one translation of the host's error numbers into host statuses.
#pragma once

#include "platform/file_system.h"

namespace tessarv::platform {

// What the host was asked to do when it refused; the same error number means
// different things for different requests.
enum class HostRequest {
  Lookup,     // finding or examining an entry
  OpenRead,   // opening an existing file for reading
  OpenWrite,  // opening an existing file for writing
  Create,     // creating a file
  Lock,       // taking a lock
  Transfer,   // reading, writing or cutting an open file
};

HostStatus statusFromErrno(int error, HostRequest request);

}  // namespace tessarv::platform
