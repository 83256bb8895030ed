// The area scan: every area of FLSEARCH.CTL, two passes over its FILES.BBS,
// the lines of both lists and the progress display.
#pragma once

#include <string>

#include "core/run_state.h"
#include "listing/list_files.h"
#include "run/area_findings.h"
#include "run/area_snapshot.h"

namespace tessarv::run {

// What the scan of one area produced.
struct AreaOutcome {
  // FILES.BBS could be read; when not, the code its probe met (the area is
  // "not available").
  bool available = false;
  core::FileErrorCode whyNot = core::FileErrorCode::None;
  // The area had a file above 0 bytes, so its entries went to the lists in a
  // second pass.
  bool listed = false;
  // Entry lines of the second pass, as the progress line counts them;
  // single precision like the run counters: stops at 2^24.
  float entries = 0;
  // The first pass's findings, reported as they were met.
  AreaFindings findings;
  // Lines after entries that went to a list, dropped, that the indent or the
  // pipe style would have written under them.
  int droppedIndent = 0;
  int droppedPipe = 0;
};

// Both passes over the FILES.BBS of `area`: the first looks every entry up,
// keeps the facts in `snapshot` and adds to the lists' pending totals; the
// second writes the area's blocks and entries to `lists` from those facts and
// counts them in run.counters. The screen shows the area's progress line.
AreaOutcome scanArea(core::Run& run, const core::AreaRecord& area, listing::ListPair& lists,
                     AreaSnapshot& snapshot);

// What the whole scan left for the end of the run.
struct ScanOutcome {
  // Both lists were created and put in place with their footers.
  bool listsComplete = false;
  // The control file named areas and not one of them could be read: the
  // lists would hold no area, so the earlier ones stay.
  bool noAreaRead = false;
  // The control file that could not be read after its probe; the lists
  // were left unfinished, so the earlier ones stay.
  std::string unreadControlFile;
};

ScanOutcome scanAreas(core::Run& run);

}  // namespace tessarv::run
