// A host file open for reading (see host_readable_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_readable_file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

// The descriptor and the calls its lock is changed through.
struct ReadDescriptor {
  Descriptor fd;
  SystemCalls* calls = nullptr;
};

// read(2), tried again when a signal interrupts it; `why` takes the error
// number's text when it fails.
HostStatus readDescriptor(const ReadDescriptor& file, char* buffer, std::size_t capacity,
                          std::size_t& got, std::string& why);
// lseek(2) to the first byte.
HostStatus rewindDescriptor(const ReadDescriptor& file, std::string& why);
// The probe's exclusive lock made shared on the same descriptor. flock(2)
// changes a lock in two steps, so a program waiting for the file can take
// it in between: the change is then refused (Locked).
HostStatus shareDescriptor(const ReadDescriptor& file, std::string& why);

// A failure's host path: `hostPath` made absolute with the current directory
// when it is relative ("files/files.bbs" in "/srv/bbs" names
// "/srv/bbs/files/files.bbs"); as it is when the directory cannot be told.
std::string shownHostPath(const ReadDescriptor& file, const std::string& hostPath);

using PosixReadableFile = HostReadableFile<ReadDescriptor, readDescriptor, rewindDescriptor,
                                           shareDescriptor, nullptr, shownHostPath>;

}  // namespace tessarv::platform
