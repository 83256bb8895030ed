#include "listing/file_lookup.h"

#include "listing/file_dates.h"

namespace tessarv::listing {

bool lookupFile(core::Run& run, std::string_view path) {
  std::optional<platform::FoundFile> found = run.files().findFirst(path);
  if (!found) return false;
  run.facts.date = dosDateToShortDate(found->dosDate);
  run.facts.size = found->size;
  return true;
}

}  // namespace tessarv::listing
