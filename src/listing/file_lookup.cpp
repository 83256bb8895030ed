#include "listing/file_lookup.h"

#include "listing/file_dates.h"

namespace tessarv::listing {

void lookupFile(core::Run& run, std::string_view path) {
  std::optional<platform::FoundFile> found = run.files().findFirst(path);
  if (!found) return;
  run.facts.date = dosDateToShortDate(found->dosDate);
  run.facts.size = found->size;
}

}  // namespace tessarv::listing
