// What each host answer means to the run: the numbered code that an input or
// a list operation hands to the policy when the host refuses it. Told apart,
// so that a disk going bad never passes for a file that is not there.
#pragma once

#include <string>

#include "core/file_error_code.h"
#include "platform/file_system.h"

namespace tessarv::core {

// Opening a file for reading or probing. A file that is not there, a name
// rejected, a directory missing, another program's lock: skipped. An access
// refused: 75. No memory: 7, no descriptor free: 67. Anything else the host
// answers (an I/O error, a stale handle) is the device's failure: 57.
FileErrorCode openReadCode(platform::HostStatus status);

// Opening a list for writing: as for reading where the host answers alike;
// what is left over is "too many files" (67). No memory: 7.
FileErrorCode openWriteCode(platform::HostStatus status);

// Reading an open file, or a directory search the host could not answer: no
// memory 7, no descriptor free 67 (a search), anything else 57.
FileErrorCode inputCode(platform::HostStatus status);

// Writing out a list: a full disk 61, no memory 7, anything else 57.
FileErrorCode writeOutCode(platform::HostStatus status);

// Putting a list under its name: a rename that permissions refuse is an
// access error (75); a list that another program holds open past the host's
// wait (Windows) is one locked at the open (70), and keeps its earlier
// content; anything else as writing out.
FileErrorCode commitCode(platform::HostStatus status);

// The host's reason as the sysop reads it: "/srv/bbs/FILES.BBS: Input/output
// error", the text alone when the path is not known; empty when the host
// said nothing of its own (a refusal the file layer decided itself).
std::string reasonText(const platform::HostReason& reason);

}  // namespace tessarv::core
