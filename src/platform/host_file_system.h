// The host's own FileSystem, from the host folder that the build compiles
// (platform/<host>/), for the program and for the tests that every host runs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// The host folder (UTF-8) of each mapped drive letter ('A' to 'Z').
using DriveMap = std::map<char, std::string>;

// The drives named by the environment: TESSARV_DRIVE_X=<host folder> maps
// drive X (X from A to Z).
DriveMap driveMapFromEnvironment();

// Letters are taken in either case; empty folders leave a drive unmapped.
std::unique_ptr<FileSystem> makeHostFileSystem(const DriveMap& drives);

}  // namespace tessarv::platform
