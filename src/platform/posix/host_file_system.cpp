#include "platform/host_file_system.h"

#include <cstdlib>

#include "platform/posix/posix_file_system.h"

namespace tessarv::platform {

DriveMap driveMapFromEnvironment() {
  DriveMap drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("TESSARV_DRIVE_") + letter;
    if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0') {
      drives[letter] = value;
    }
  }
  return drives;
}

std::unique_ptr<FileSystem> makeHostFileSystem(const DriveMap& drives) {
  return std::make_unique<PosixFileSystem>(drives);
}

}  // namespace tessarv::platform
