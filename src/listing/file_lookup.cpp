/*
 * Turns one file-system search into a size and a "MM-DD-YY" date; an empty answer means no usable
 * file. Only lookupFile passes a failed search to the error policy.
 */
#include "listing/file_lookup.h"

#include "core/host_status_code.h"
#include "listing/file_dates.h"
#include "platform/dos_path.h"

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
    // Reached after a plain miss, and after a failed search if the policy returns, so the caller
    // cannot tell the two apart here.
    return std::nullopt;
  }
  // Date word 0x1AE4 holds year 13, month 7, day 4 and becomes "07-04-93".
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

std::optional<core::FileFacts> lookupHostName(platform::FileSystem& files,
                                              std::string_view directory,
                                              std::string_view hostName) {
  // Tested first, so a refused word never reaches the directory search.
  if (!platform::isPlainHostName(hostName)) return std::nullopt;
  std::optional<platform::FoundFile> found = files.findHostName(directory, hostName);
  if (!found) return std::nullopt;
  return core::FileFacts{found->size, dosDateToShortDate(found->dosDate)};
}

}  // namespace tessarv::listing
