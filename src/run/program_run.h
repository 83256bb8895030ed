// The order of one whole run, from the error policy to the end.
#pragma once

#include <string>

#include "run/run_state.h"

namespace tessarv::run {

struct RunOutcome {
  // 0: both lists written and closed with their footers; 1: the run ended
  // normally without that; otherwise the code of the failure that ended it.
  int exitStatus = 1;
  FileErrorCode endedBy = FileErrorCode::kNone;
  // The stop signal that ended the run (exit status 128 + its number), or 0.
  int interruptedBy = 0;
};

RunOutcome runProgram(Host host);

// "MM-DD-YY" from the host's local date.
ShortDate shortDateOf(const platform::LocalDateTime& now);

// The one line for standard error after a failure ended the run.
std::string endMessage(FileErrorCode code);

// The one line for standard error after a stop signal ended the run.
std::string interruptMessage(int signal);

}  // namespace tessarv::run
