// A host file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_readable_file.h"
#include "platform/posix/descriptor.h"

namespace tessarv::platform {

// read(2), tried again when a signal interrupts it; `why` takes the error
// number's text when it fails.
HostStatus readDescriptor(const Descriptor& fd, char* buffer, std::size_t capacity,
                          std::size_t& got, std::string& why);

using PosixReadableFile = HostReadableFile<Descriptor, readDescriptor>;

}  // namespace tessarv::platform
