// A host file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>

#include "platform/host_readable_file.h"
#include "platform/posix/descriptor.h"

namespace tessarv::platform {

// read(2), tried again when a signal interrupts it.
HostStatus readDescriptor(const Descriptor& fd, char* buffer, std::size_t capacity,
                          std::size_t& got);

using PosixReadableFile = HostReadableFile<Descriptor, readDescriptor>;

}  // namespace tessarv::platform
