// The console's control events as requests to stop the run. Windows calls the
// handler on a thread of its own; it only records which event came, and the
// run looks at the record at its safe points, as on POSIX.
//
// The record is the program's one piece of process-wide mutable state: the
// handler is called by the host outside the program's flow of control and can
// reach nothing that is passed around.
#include "platform/interrupt_signal.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace tessarv::platform {

namespace {

// The stop numbers are POSIX's, so that the exit status (128 + the number)
// means the same on both hosts: Ctrl-C and Ctrl-Break as SIGINT (130), the
// console closed, a logoff or a shutdown as SIGHUP (129).
constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;

std::atomic<int> pendingStop{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
  int expected = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second Ctrl-C ends the program at once, so that a run stuck
      // outside its safe points can still be stopped.
      if (!pendingStop.compare_exchange_strong(expected, kInterrupt)) {
        ExitProcess(128 + kInterrupt);
      }
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      pendingStop.compare_exchange_strong(expected, kHangUp);
      // Returning would end the process here and now. Waiting lets the run
      // close its lists and end from its own flow; Windows gives it about
      // five seconds before it ends the process anyway.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// A program started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP, or a parent
// that ignores it) is never given the event, so it stays ignored.
void installInterruptHandlers() {
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int pendingInterrupt() noexcept {
  return pendingStop.load();
}

void clearPendingInterrupt() noexcept {
  pendingStop.store(0);
}

std::string interruptName(int signal) {
  switch (signal) {
    case kInterrupt:
      return "Ctrl-C";
    case kHangUp:
      return "console closed";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace tessarv::platform
