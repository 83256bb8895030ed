// Ctrl-C (SIGINT) and SIGTERM as a request to stop the run. The handlers
// only record which signal came; the run looks at the record at its safe
// points and unwinds from there, so the lists are closed with every whole
// line they were given and the terminal is restored by the ordinary path.
//
// The record is the program's one piece of process-wide mutable state: a
// signal handler is called by the host outside the program's flow of control
// and can reach nothing that is passed around, only a variable with static
// storage of type volatile sig_atomic_t.
#pragma once

#include <string>

namespace tessarv::platform {

// Installs the handlers for SIGINT and SIGTERM; a signal that the program was
// started with ignored stays ignored. Each handler is used once: a second
// signal of the same kind, while the program has not yet stopped, ends it at
// once by the signal's ordinary action, so a program stuck outside its safe
// points can still be stopped.
void installInterruptHandlers();

// The signal that asked the program to stop (SIGINT or SIGTERM), or 0.
int pendingInterrupt() noexcept;

// Forgets the recorded signal, as if none had come.
void clearPendingInterrupt() noexcept;

// "SIGINT", "SIGTERM", or "signal N" for any other number.
std::string interruptName(int signal);

}  // namespace tessarv::platform
