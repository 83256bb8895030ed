/*
 * Forwards the general drive map and file system factory calls to PosixFileSystem, keeping that
 * class out of this interface.
 */
#include "platform/host_file_system.h"

#include "platform/posix/posix_file_system.h"

namespace tessarv::platform {

DriveMap driveMapFromEnvironment() {
  return PosixFileSystem::driveMapFromEnvironment();
}

std::unique_ptr<FileSystem> makeHostFileSystem(const DriveMap& drives) {
  return std::make_unique<PosixFileSystem>(drives);
}

}  // namespace tessarv::platform
