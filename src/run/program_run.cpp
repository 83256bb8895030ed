#include "run/program_run.h"

#include <cstdio>
#include <memory>
#include <new>

#include "core/interruption.h"
#include "listing/list_files.h"
#include "run/area_scan.h"
#include "run/config_loader.h"
#include "screen/run_screen.h"
#include "screen/title_screen.h"

namespace tessarv::run {

namespace {

bool keptEarlier(core::ListFate fate) {
  return fate == core::ListFate::None || fate == core::ListFate::Kept;
}

// What a run that ended early says of the lists: the earlier lists it kept.
// A list written in place and given up part-way, or one already put in
// place, is not among them.
void noteKeptLists(const core::Channels& channels, core::Warnings& warnings) {
  const bool all = keptEarlier(channels.fate(core::Channel::AllFiles));
  const bool news = keptEarlier(channels.fate(core::Channel::NewFiles));
  if (all && news) {
    warnings.addToEnding("the earlier lists were kept");
  } else if (all || news) {
    warnings.addToEnding(
        std::string("the earlier ") +
        listing::listFileName(all ? listing::ListKind::allFiles : listing::ListKind::newFiles) +
        " was kept");
  }
}

// A run that ended once the lists had begun to take their names.
void warnOfHalfReplacedLists(const core::Channels& channels, core::Warnings& warnings) {
  const core::ListFate all = channels.fate(core::Channel::AllFiles);
  const core::ListFate news = channels.fate(core::Channel::NewFiles);
  if (all == core::ListFate::Replaced && news == core::ListFate::Kept) {
    warnings.warn(
        "ALLFILES.LST is the new list, but NEWFILES.LST could not be replaced and is still the "
        "earlier one");
  } else if (all == core::ListFate::Replaced && news == core::ListFate::Replaced) {
    warnings.warn(
        "both lists are new, but their directory could not be synced: a power cut may still "
        "bring the earlier lists back");
  }
}

// The end of a run that did not put its lists in place: every list not yet
// in place is given up, and the last line says why and what was kept.
void endEarly(core::Channels& channels, core::Warnings& warnings, std::string why) {
  channels.closeAllQuietly();
  warnOfHalfReplacedLists(channels, warnings);
  warnings.setEnding(std::move(why));
  noteKeptLists(channels, warnings);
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

std::string endMessage(core::FileErrorCode code, const core::FilePlace& place) {
  std::string text = "run ended: " + std::string(core::errorMeaning(code)) + " (error " +
                     std::to_string(static_cast<int>(code)) + ")";
  if (!place.file.empty()) {
    text += " in " + core::shownText(place.file);
    if (place.line > 0) text += ", line " + std::to_string(place.line);
  }
  if (!place.reason.empty()) text += " (" + place.reason + ")";
  return text;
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

std::string interruptMessage(platform::StopKind kind) {
  return "run interrupted (" + platform::stopName(kind) + ")";
}

RunLockResult takeRunLock(platform::FileSystem& files) {
  RunLockResult result;
  if (files.lockRun(result.lock) == platform::HostStatus::Locked) {
    result.refused = true;
    core::Warnings report;
    report.setEnding("a run is already writing the lists in this directory");
    result.report = report.report(false);
  }
  return result;
}

RunOutcome runProgram(core::Host host, core::RunOptions options, const platform::RunLock* lock) {
  // Room set aside for the end of a run that ran out of memory: closing the
  // lists and saying what was kept take a little memory of their own, which
  // the run may just have used up.
  constexpr std::size_t kEndingReserve = 64 << 10;
  std::unique_ptr<char[]> reserve;
  core::Run run(host, options);
  RunOutcome outcome;
  ScanOutcome scan;
  try {
    try {
      reserve.reset(new char[kEndingReserve]);
      screen::prepareScreen(run.screen());
      run.todayDate = shortDateOf(run.clock().now());
      if (lock != nullptr) listing::removeLeftovers(run.files());
      loadConfig(run);
      core::stopIfInterrupted();
      screen::showTitleScreen(run.screen(), run.config);
      if (!run.configMissing) {
        screen::writeColumnLabels(run.screen());
        scan = run::scanAreas(run);
      }
      screen::finishScreen(run.screen());
      // The end: everything still open is closed.
      run.channels.closeAll();
    } catch (const std::bad_alloc&) {
      // Exhausted memory ends the run like any other run-ending code.
      reserve.reset();
      run.policy.handleFileError(core::FileErrorCode::OutOfMemory);
    }
    if (!scan.unreadControlFile.empty()) {
      endEarly(run.channels, run.warnings,
               "run ended: " + core::shownText(scan.unreadControlFile) + " could not be read");
      outcome.exitStatus = 1;
    } else if (scan.noAreaRead) {
      endEarly(run.channels, run.warnings, "run ended: not one area could be read");
      outcome.exitStatus = 1;
    } else {
      outcome.exitStatus = scan.listsComplete ? 0 : 1;
    }
  } catch (const core::RunEnded& ended) {
    if (ended.code == core::FileErrorCode::OutOfMemory) reserve.reset();
    // A text operation (an invalid argument, a number out of range) names no
    // file: it failed on the line read last. Exhausted memory names none.
    const bool textOperation = ended.code == core::FileErrorCode::IllegalFunctionCall ||
                               ended.code == core::FileErrorCode::Overflow;
    const core::FilePlace place =
        ended.place.file.empty() && textOperation ? run.channels.lastReadPlace() : ended.place;
    outcome.endedBy = ended.code;
    outcome.exitStatus = static_cast<int>(ended.code);
    endEarly(run.channels, run.warnings, endMessage(ended.code, place));
  } catch (const core::RunInterrupted& interrupted) {
    outcome.interruptedBy = interrupted.kind;
    outcome.exitStatus = stopExitStatus(interrupted.kind);
    endEarly(run.channels, run.warnings, interruptMessage(interrupted.kind));
  }
  outcome.warnings = std::move(run.warnings);
  outcome.quiet = run.options.quiet;
  outcome.quieter = run.options.quieter;
  return outcome;
}

}  // namespace tessarv::run
