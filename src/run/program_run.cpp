#include "run/program_run.h"

#include <cstdio>
#include <new>

#include "core/interruption.h"
#include "listing/list_files.h"
#include "run/area_scan.h"
#include "run/config_loader.h"
#include "screen/run_screen.h"
#include "screen/title_screen.h"

namespace tessarv::run {

namespace {

// Every line the program writes to standard error is made here.
constexpr const char* kProgram = "tessarv: ";

std::string endMessage(core::FileErrorCode code) {
  return std::string(kProgram) + "run ended: " + std::string(core::errorMeaning(code)) +
         " (error " + std::to_string(static_cast<int>(code)) + ")";
}

std::string interruptMessage(platform::StopKind kind) {
  return std::string(kProgram) + "run interrupted (" + platform::stopName(kind) + ")";
}

std::string warning(const std::string& text) {
  return std::string(kProgram) + "warning: " + text;
}

bool keptEarlier(core::ListFate fate) {
  return fate == core::ListFate::None || fate == core::ListFate::Kept;
}

// What a run that ended early says of the lists: the earlier lists it kept.
// A list written in place and ended part-way, or one already put in place,
// is not among them.
std::string keptSuffix(const core::Run& run) {
  const bool all = keptEarlier(run.channels.fate(core::Channel::AllFiles));
  const bool news = keptEarlier(run.channels.fate(core::Channel::NewFiles));
  if (all && news) return "; the earlier lists were kept";
  if (all || news) {
    return std::string("; the earlier ") +
           listing::listFileName(all ? listing::ListKind::allFiles : listing::ListKind::newFiles) +
           " was kept";
  }
  return "";
}

// After an early end, the failures that came once the lists began to take
// their names.
void warnOfHalfReplacedLists(const core::Run& run, std::vector<std::string>& messages) {
  const core::ListFate all = run.channels.fate(core::Channel::AllFiles);
  const core::ListFate news = run.channels.fate(core::Channel::NewFiles);
  if (all == core::ListFate::Replaced && news == core::ListFate::Kept) {
    messages.push_back(warning(
        "ALLFILES.LST is the new list, but NEWFILES.LST could not be replaced and is still the "
        "earlier one"));
  } else if (all == core::ListFate::Replaced && news == core::ListFate::Replaced) {
    messages.push_back(
        warning("both lists are new, but their directory could not be synced: a power cut "
                "may still bring the earlier lists back"));
  }
}

void endEarly(core::Run& run, RunOutcome& outcome, std::string line) {
  run.channels.closeAllQuietly();
  for (const std::string& text : run.warnings) outcome.messages.push_back(warning(text));
  warnOfHalfReplacedLists(run, outcome.messages);
  outcome.messages.push_back(line + keptSuffix(run));
}

}  // namespace

core::ShortDate shortDateOf(const platform::LocalDateTime& now) {
  // The date text is "MM-DD-YYYY"; its first six characters and last two.
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  std::string full(text);
  return full.substr(0, 6) + full.substr(8, 2);
}

int stopExitStatus(platform::StopKind kind) {
  switch (kind) {
    case platform::StopKind::Interrupt:
      return 130;
    case platform::StopKind::Terminate:
      return 143;
    case platform::StopKind::HangUp:
      return 129;
    case platform::StopKind::None:
      break;
  }
  return 1;
}

RunLockResult takeRunLock(platform::FileSystem& files) {
  RunLockResult result;
  if (files.lockRun(result.lock) == platform::HostStatus::Locked) {
    result.refused = true;
    result.message = std::string(kProgram) + "a run is already writing the lists in this directory";
  }
  return result;
}

RunOutcome runProgram(core::Host host, const platform::RunLock* lock) {
  core::Run run(host);
  RunOutcome outcome;
  try {
    try {
      screen::prepareScreen(run.screen());
      run.todayDate = shortDateOf(run.clock().now());
      if (lock != nullptr) listing::removeLeftovers(run);
      loadConfig(run);
      core::stopIfInterrupted();
      screen::showTitleScreen(run.screen(), run.config);
      if (!run.configMissing) {
        screen::writeColumnLabels(run.screen());
        run::scanAreas(run);
      }
      screen::finishScreen(run.screen());
      // The end: everything still open is closed.
      run.channels.closeAll();
    } catch (const std::bad_alloc&) {
      // Exhausted memory ends the run like any other run-ending code.
      run.policy.handleFileError(core::FileErrorCode::OutOfMemory);
    }
    if (run.noAreaRead) {
      endEarly(run, outcome, std::string(kProgram) + "not one file area could be read");
      outcome.exitStatus = 1;
      return outcome;
    }
    for (const std::string& text : run.warnings) outcome.messages.push_back(warning(text));
    outcome.exitStatus = run.listsComplete ? 0 : 1;
  } catch (const core::RunEnded& ended) {
    outcome.endedBy = ended.code;
    outcome.exitStatus = static_cast<int>(ended.code);
    endEarly(run, outcome, endMessage(ended.code));
  } catch (const core::RunInterrupted& interrupted) {
    outcome.interruptedBy = interrupted.kind;
    outcome.exitStatus = stopExitStatus(interrupted.kind);
    endEarly(run, outcome, interruptMessage(interrupted.kind));
  }
  return outcome;
}

}  // namespace tessarv::run
