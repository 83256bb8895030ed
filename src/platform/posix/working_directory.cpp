/*
 * Moves the whole process, so relative paths resolve from there; `reason` is set only on failure.
 */
#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessarv::platform {

bool enterDirectory(const std::string& hostPath, std::string& reason) {
  if (::chdir(hostPath.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

}  // namespace tessarv::platform
