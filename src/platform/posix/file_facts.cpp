#include "platform/posix/file_facts.h"

#include <fcntl.h>

#include "platform/posix/host_path_resolver.h"

namespace tessarv::platform {
namespace {

constexpr std::uint16_t kFirstDateWord = 1 | (1 << 5);                // 1 January 1980
constexpr std::uint16_t kLastDateWord = 31 | (12 << 5) | (127 << 9);  // 31 December 2107

}  // namespace

std::uint16_t dateWordFromTime(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return time < 0 ? kFirstDateWord : kLastDateWord;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kFirstDateWord;
  if (year > 2107) return kLastDateWord;
  return static_cast<std::uint16_t>(local.tm_mday | ((local.tm_mon + 1) << 5) |
                                    ((year - 1980) << 9));
}

FileId fileIdOf(const struct stat& status) {
  return FileId{
      static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), {}};
}

std::optional<FoundFile> factsOf(int base, const std::string& directory, const char* name) {
  if (name[0] == '\0' || name[0] == '.') return std::nullopt;
  struct stat info;
  const int found = base == AT_FDCWD ? ::stat(joinPath(directory, name).c_str(), &info)
                                     : ::fstatat(base, name, &info, 0);
  if (found != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FoundFile{static_cast<std::int64_t>(info.st_size), dateWordFromTime(info.st_mtime)};
}

}  // namespace tessarv::platform
