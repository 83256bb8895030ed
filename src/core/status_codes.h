// The numbered code of the operation that failed, from what the host said.
#pragma once

#include "core/file_error_code.h"
#include "platform/file_system.h"

namespace tessarv::core {

// Opens map the host's refusals alike; what is left over differs: "not found"
// for reading, "too many files" for writing.
FileErrorCode openCode(platform::HostStatus status, FileErrorCode otherwise);

// A write or a sync that the host could not carry out.
FileErrorCode writeOutCode(platform::HostStatus status);

// A rename that the host refuses is an access error when permissions say no.
// A list that another program holds open past the host's wait (Windows) is
// treated as one locked at the open: that list keeps its earlier content.
FileErrorCode commitCode(platform::HostStatus status);

}  // namespace tessarv::core
