// The process's current directory, which every relative host path and every
// DOS path without a drive or a leading separator starts from.
#pragma once

#include <string>

namespace tessarv::platform {

// Makes `hostPath` (a host path, relative to the current directory or
// absolute) the current directory, as a shell's cd does.
// Failures: false, with `reason` the host's words for it ("No such file or
// directory", "Not a directory", "Permission denied", ...).
bool enterDirectory(const std::string& hostPath, std::string& reason);

}  // namespace tessarv::platform
