#include "listing/file_lookup.h"

#include "core/host_status_code.h"
#include "listing/file_dates.h"

namespace tessarv::listing {

std::optional<core::FileFacts> lookupFile(platform::FileSystem& files, core::ErrorPolicy& policy,
                                          std::string_view path) {
  std::optional<platform::FoundFile> found = files.findFirst(path);
  if (!found) {
    // A disk that cannot answer is no file that is missing.
    if (const platform::HostStatus status = files.lastSearchStatus();
        status != platform::HostStatus::Ok) {
      policy.handleFileError(core::inputCode(status), path, 0,
                             core::reasonText(files.lastReason()));
    }
    return std::nullopt;
  }
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

}  // namespace tessarv::listing
