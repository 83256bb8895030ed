// Reading through a FileSystem in tests: whole files, or the refusal as text
// so that a table of cases can hold either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessarv::testing {

std::string statusText(platform::HostStatus status);

// The whole content of the file, read in small pieces, or statusText of the
// refusal.
std::string readAll(platform::FileSystem& files, std::string_view path,
                    platform::ShareMode share = platform::ShareMode::Compatible);

// The DOS date word of a day, as a lookup reports a file's date.
std::uint16_t dateWord(int year, int month, int day);

// The names of a host directory in the host's directory order.
std::vector<std::string> directoryOrder(const std::string& path);

}  // namespace tessarv::testing
