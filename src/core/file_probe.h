// The file probe: whether a file can be opened for reading at this moment.
#pragma once

#include <string_view>

#include "core/channels.h"
#include "core/error_policy.h"

namespace tessarv::core {

// True when `name` can be opened for reading at this moment. Uses
// Channel::Probe and closes it again; a refusal leaves its code as the last
// error code.
bool fileExists(Channels& channels, ErrorPolicy& policy, std::string_view name);

}  // namespace tessarv::core
