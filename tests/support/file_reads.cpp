/*
 * Turns what a test gets from a FileSystem or a host directory into plain strings and numbers it
 * can compare directly.
 */
#include "support/file_reads.h"

#include <dirent.h>

#include <memory>

namespace tessarv::testing {

std::string statusText(platform::HostStatus status) {
  return "<status " + std::to_string(static_cast<int>(status)) + ">";
}

std::string readAll(platform::FileSystem& files, std::string_view path, platform::ShareMode share) {
  std::unique_ptr<platform::ReadableFile> file;
  const platform::HostStatus status = files.openRead(path, share, file);
  if (status != platform::HostStatus::Ok) return statusText(status);
  std::string content;
  // With 7 bytes a call, a file of 10 bytes arrives as 7, 3 and then 0, and the 0 ends the loop.
  char buffer[7];  // small, so that reading takes several calls
  std::size_t got = 0;
  do {
    const platform::HostStatus read = file->read(buffer, sizeof buffer, got);
    if (read != platform::HostStatus::Ok) return statusText(read);
    content.append(buffer, got);
  } while (got > 0);
  return content;
}

// The day takes bits 0 to 4, the month starts at bit 5 and the years since 1980 at bit 9:
// 1995-03-15 gives 15 + 96 + 7680 = 7791.
std::uint16_t dateWord(int year, int month, int day) {
  return static_cast<std::uint16_t>(day | (month << 5) | ((year - 1980) << 9));
}

std::vector<std::string> directoryOrder(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = ::opendir(path.c_str());
  while (const dirent* entry = ::readdir(d)) names.emplace_back(entry->d_name);
  ::closedir(d);
  return names;
}

}  // namespace tessarv::testing
