// A host path as the sysop would type it.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// `full` (a host path with the "\\?\" prefix) without the prefix, each
// component that exists named as the folder stores it; from the first one
// that does not, the rest is as written. Failures: BadName (a name UTF-8
// cannot spell).
HostStatus shownPathOf(const std::wstring& full, std::string& shown);

}  // namespace tessarv::platform
