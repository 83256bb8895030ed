// A stop signal ends the run at the next safe point: before a file operation
// of the channel layer, and after the configuration is loaded (its wait for
// the missing-configuration report ends early on a signal). The run then
// unwinds as after a failure that ends it: every channel is closed with the
// whole lines written to it, and no footer is added.
#pragma once

namespace tessarv::run {

// Thrown to stop the run; caught once, at the top of the run.
struct RunInterrupted {
  int signal;
};

// Throws RunInterrupted when a stop signal has come.
void stopIfInterrupted();

}  // namespace tessarv::run
