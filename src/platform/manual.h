// Where the host's user finds the manual, as the help names it: the man page
// on POSIX, the manual as text beside the program in the Windows zip.
#pragma once

#include <string_view>

namespace tessarv::platform {

std::string_view manualReference();

}  // namespace tessarv::platform
