#include "listing/file_lookup.h"

#include "listing/file_dates.h"
#include "platform/dos_path.h"

namespace tessarv::listing {

std::optional<core::FileFacts> lookupFile(platform::FileSystem& files, std::string_view path) {
  std::optional<platform::FoundFile> found = files.findFirst(path);
  if (!found) return std::nullopt;
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

std::optional<core::FileFacts> lookupHostName(platform::FileSystem& files,
                                              std::string_view directory,
                                              std::string_view hostName) {
  if (!platform::isPlainHostName(hostName)) return std::nullopt;
  std::optional<platform::FoundFile> found = files.findHostName(directory, hostName);
  if (!found) return std::nullopt;
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

}  // namespace tessarv::listing
