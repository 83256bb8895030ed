// A stop request ends the run at the next safe point: before a file operation
// of the channel layer, and after the configuration is loaded (its wait for
// the missing-configuration report ends early on a request). The run then
// unwinds as after a failure that ends it: every channel is closed with the
// whole lines written to it, and no footer is added.
#pragma once

#include "platform/interrupt_signal.h"

namespace tessarv::core {

// Thrown to stop the run; caught once, at the top of the run.
struct RunInterrupted {
  platform::StopKind kind;
};

// Throws RunInterrupted when a stop request has come.
void stopIfInterrupted();

}  // namespace tessarv::core
