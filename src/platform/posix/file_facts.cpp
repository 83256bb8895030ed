/*
 * Derives what a lookup reports about a host file from its stat record: size, DOS date word and
 * identity.
 */
#include "platform/posix/file_facts.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos_date.h"
#include "platform/posix/host_path_resolver.h"

namespace tessarv::platform {

std::uint16_t dateWordFromTime(std::time_t time) {
  std::tm local{};
  // No calendar date could be made, so the sign of the time picks the nearer end of the DOS range.
  if (::localtime_r(&time, &local) == nullptr) return time < 0 ? kFirstDosDate : kLastDosDate;
  // tm_year counts from 1900 and tm_mon from 0: 124, 0, 15 becomes 2024, 1, 15.
  return dosDateWord(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

FileId fileIdOf(const struct stat& status) {
  return FileId{
      static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), {}};
}

std::optional<FoundFile> factsOf(int base, const std::string& directory, const char* name,
                                 int* error) {
  if (name[0] == '\0' || name[0] == '.') return std::nullopt;
  struct stat info;
  const int found = base == AT_FDCWD ? ::stat(joinPath(directory, name).c_str(), &info)
                                     : ::fstatat(base, name, &info, 0);
  // Written only on a failure other than absence, so the caller must set it beforehand.
  if (found != 0 && error != nullptr && errno != ENOENT && errno != ENOTDIR) *error = errno;
  if (found != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FoundFile{static_cast<std::int64_t>(info.st_size), dateWordFromTime(info.st_mtime)};
}

}  // namespace tessarv::platform
