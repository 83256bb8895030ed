#include "platform/posix/directory_names.h"

#include <cerrno>
#include <cstring>

namespace tessarv::platform {

bool readEntryNames(DIR* dir, const NameVisitor& visit) {
  if (dir == nullptr) return false;
  bool complete = true;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      complete = errno == 0;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!visit(entry->d_name)) break;
  }
  ::closedir(dir);
  return complete;
}

bool readEntryNames(const std::string& path, const NameVisitor& visit) {
  return readEntryNames(::opendir(path.c_str()), visit);
}

}  // namespace tessarv::platform
