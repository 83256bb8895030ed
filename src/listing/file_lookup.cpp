#include "listing/file_lookup.h"

#include "listing/file_dates.h"

namespace tessarv::listing {

std::optional<core::FileFacts> lookupFile(platform::FileSystem& files, std::string_view path) {
  std::optional<platform::FoundFile> found = files.findFirst(path);
  if (!found) return std::nullopt;
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

}  // namespace tessarv::listing
