// The order of one whole run, from the error policy to the end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/run_state.h"
#include "platform/interrupt_signal.h"

namespace tessarv::run {

struct RunOutcome {
  // 0: both lists written and put in place with their footers; 1: the run
  // ended normally without that; otherwise the code of the failure that ended
  // it, or the status of the stop request (see stopExitStatus).
  int exitStatus = 1;
  core::FileErrorCode endedBy = core::FileErrorCode::None;
  // The stop request that ended the run, or None.
  platform::StopKind interruptedBy = platform::StopKind::None;
  // For standard error, after the screen: the warnings in the order met
  // (without the notices in a quiet run, nor the areas not available in a
  // quieter one), then why the run ended, if it did, and what became of the
  // lists.
  core::Warnings warnings;
  bool quiet = false;
  bool quieter = false;
  void writeReport(const std::function<void(std::string_view)>& sink) const {
    warnings.writeReport(quiet, quieter, sink);
  }
  std::string report() const { return warnings.report(quiet, quieter); }
};

// The run lock, taken before anything else of the run, even the screen.
struct RunLockResult {
  std::unique_ptr<platform::RunLock> lock;  // empty where it cannot be made
  // Another run holds it: the program says so (report) and ends with status
  // 1, having changed nothing.
  bool refused = false;
  std::string report;
};
RunLockResult takeRunLock(platform::FileSystem& files);

// The whole run. `lock`, when held, lets the run remove the temporary files
// that runs stopped outright left.
RunOutcome runProgram(core::Host host, core::RunOptions options = {},
                      const platform::RunLock* lock = nullptr);

// "MM-DD-YY" from the host's local date.
core::ShortDate shortDateOf(const platform::LocalDateTime& now);

// Why a failure ended the run, for the last line on standard error:
// "run ended: <meaning> (error <code>)", then " in <file>" when the place is
// known and ", line <n>" when a line of it was being read.
std::string endMessage(core::FileErrorCode code, const core::FilePlace& place);

// The exit status of a run that a stop request ended, as a shell reports a
// program killed by the signal: 130 for Ctrl-C, 143 for a termination
// request, 129 for a hang-up.
int stopExitStatus(platform::StopKind kind);

// Why a stop request ended the run, for the last line on standard error.
std::string interruptMessage(platform::StopKind kind);

}  // namespace tessarv::run
