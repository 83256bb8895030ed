#include "listing/file_lookup.h"

#include "core/host_status_code.h"
#include "listing/file_dates.h"

namespace tessarv::listing {

bool lookupFile(core::Run& run, std::string_view path) {
  std::optional<platform::FoundFile> found = run.files().findFirst(path);
  if (!found) {
    // A disk that cannot answer is no file that is missing.
    if (const platform::HostStatus status = run.files().lastSearchStatus();
        status != platform::HostStatus::Ok) {
      run.policy.handleFileError(core::inputCode(status), path, 0,
                                 core::reasonText(run.files().lastReason()));
    }
    return false;
  }
  run.facts.date = dosDateToShortDate(found->dosDate);
  run.facts.size = found->size;
  return true;
}

}  // namespace tessarv::listing
