#include "run/program_run.h"

#include <cstdio>
#include <new>

#include "core/interruption.h"
#include "run/area_scan.h"
#include "run/config_loader.h"
#include "screen/run_screen.h"
#include "screen/title_screen.h"

namespace tessarv::run {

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
    text += " in " + place.file;
    if (place.line > 0) text += ", line " + std::to_string(place.line);
  }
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

RunOutcome runProgram(core::Host host, core::RunOptions options) {
  core::Run run(host, options);
  RunOutcome outcome;
  try {
    try {
      screen::prepareScreen(run.screen());
      run.todayDate = shortDateOf(run.clock().now());
      loadConfig(run);
      core::stopIfInterrupted();
      screen::showTitleScreen(run.screen(), run.config);
      if (!run.configMissing) {
        screen::writeColumnLabels(run.screen());
        run::scanAreas(run);
      }
      screen::finishScreen(run.screen());
      // The end: everything still open is written out and closed.
      run.channels.closeAll();
    } catch (const std::bad_alloc&) {
      // Exhausted memory ends the run like any other run-ending code.
      run.policy.handleFileError(core::FileErrorCode::OutOfMemory);
    }
    outcome.exitStatus = run.listsComplete ? 0 : 1;
  } catch (const core::RunEnded& ended) {
    // A text operation (an invalid argument, a number out of range) names no
    // file: it failed on the line read last. Exhausted memory names none.
    const bool textOperation = ended.code == core::FileErrorCode::IllegalFunctionCall ||
                               ended.code == core::FileErrorCode::Overflow;
    const core::FilePlace place =
        ended.place.file.empty() && textOperation ? run.channels.lastReadPlace() : ended.place;
    run.channels.closeAllQuietly();
    outcome.endedBy = ended.code;
    outcome.exitStatus = static_cast<int>(ended.code);
    run.warnings.setEnding(endMessage(ended.code, place));
  } catch (const core::RunInterrupted& interrupted) {
    run.channels.closeAllQuietly();
    outcome.interruptedBy = interrupted.kind;
    outcome.exitStatus = stopExitStatus(interrupted.kind);
    run.warnings.setEnding(interruptMessage(interrupted.kind));
  }
  outcome.report = run.warnings.report(run.options.quiet);
  return outcome;
}

}  // namespace tessarv::run
