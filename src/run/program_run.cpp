#include "run/program_run.h"

#include <cstdio>

#include "listing/area_scan.h"
#include "platform/interrupt_signal.h"
#include "run/config_loader.h"
#include "run/interruption.h"
#include "screen/run_screen.h"
#include "screen/title_screen.h"

namespace tessarv::run {

ShortDate shortDateOf(const platform::LocalDateTime& now) {
  // The date text is "MM-DD-YYYY"; its first six characters and last two.
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  std::string full(text);
  return full.substr(0, 6) + full.substr(8, 2);
}

std::string endMessage(FileErrorCode code) {
  return "tessarv: run ended: " + std::string(errorMeaning(code)) + " (error " +
         std::to_string(static_cast<int>(code)) + ")";
}

std::string interruptMessage(int signal) {
  return "tessarv: run interrupted (" + platform::interruptName(signal) + ")";
}

RunOutcome runProgram(Host host) {
  Run run(host);
  RunOutcome outcome;
  try {
    screen::prepareScreen(run);
    run.todayDate = shortDateOf(run.clock().now());
    loadConfig(run);
    stopIfInterrupted();
    screen::showTitleScreen(run);
    if (!run.configMissing) {
      screen::writeColumnLabels(run);
      listing::scanAreas(run);
    }
    screen::finishScreen(run);
    // The end: everything still open is written out and closed.
    run.channels.closeAll();
    outcome.exitStatus = run.listsComplete ? 0 : 1;
  } catch (const RunEnded& ended) {
    run.channels.closeAllQuietly();
    outcome.endedBy = ended.code;
    outcome.exitStatus = static_cast<int>(ended.code);
  } catch (const RunInterrupted& interrupted) {
    run.channels.closeAllQuietly();
    outcome.interruptedBy = interrupted.signal;
    outcome.exitStatus = 128 + interrupted.signal;
  }
  return outcome;
}

}  // namespace tessarv::run
