// A request from outside to stop the run: Ctrl-C, a termination request, or
// the loss of the controlling terminal (a dropped ssh session). The host's
// handlers only record which kind came; the run looks at the record at its
// safe points and unwinds from there, so the lists are closed with every
// whole line they were given and the terminal is restored by the ordinary
// path.
//
// The record is the program's one piece of process-wide mutable state: a
// signal handler is called by the host outside the program's flow of control
// and can reach nothing that is passed around.
#pragma once

#include <string>

namespace tessarv::platform {

enum class StopKind {
  None,
  Interrupt,  // Ctrl-C (SIGINT on POSIX)
  Terminate,  // a request to terminate (SIGTERM)
  HangUp,     // the terminal went away (SIGHUP)
};

// Installs the handlers for every stop kind; a signal that the program was
// started with ignored stays ignored. A second request of the same kind,
// while the program has not yet stopped, gives a claimed terminal back
// (terminal.h) and ends the program at once by the host's ordinary action,
// so a program stuck outside its safe points can still be stopped.
void installInterruptHandlers();

// The first stop request that came, or StopKind::None.
StopKind pendingStop() noexcept;

// Forgets the recorded request, as if none had come.
void clearPendingStop() noexcept;

// The host's own name of the request ("SIGINT", "SIGTERM", "SIGHUP").
std::string stopName(StopKind kind);

}  // namespace tessarv::platform
