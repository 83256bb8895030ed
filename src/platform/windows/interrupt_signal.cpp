// The console's control events as stop requests. Windows calls the handler on
// a thread of its own; it records which kind came, and the run looks at the
// record at its safe points, as on POSIX. The record and the event that ends
// a wait are this host's process-wide state (see interrupt_signal.h).
#include "platform/interrupt_signal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/windows/console_state.h"
#include "platform/windows/interrupt_signal.h"

namespace tessarv::platform {

namespace {

std::atomic<StopKind> pendingKind{StopKind::None};
// Set when a stop request came, so that a wait ends at once.
HANDLE stopEvent = nullptr;

bool record(StopKind kind) {
  StopKind expected = StopKind::None;
  const bool first = pendingKind.compare_exchange_strong(expected, kind);
  if (stopEvent != nullptr) SetEvent(stopEvent);
  return first;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second Ctrl-C ends the program at once, so that a run stuck
      // outside its safe points can still be stopped.
      if (!record(StopKind::Interrupt)) endAtOnce(130);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      record(StopKind::HangUp);
      // Returning would end the process here and now. Waiting lets the run
      // close its lists and end from its own flow; Windows ends the process
      // anyway after about five seconds.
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
  if (stopEvent == nullptr) stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopKind pendingStop() noexcept {
  return pendingKind.load();
}

void clearPendingStop() noexcept {
  pendingKind.store(StopKind::None);
  if (stopEvent != nullptr) ResetEvent(stopEvent);
}

std::string stopName(StopKind kind) {
  switch (kind) {
    case StopKind::Interrupt:
      return "Ctrl-C";
    case StopKind::Terminate:
      return "termination request";
    case StopKind::HangUp:
      return "console closed";
    case StopKind::None:
      break;
  }
  return "no stop request";
}

bool sleepUnlessStopped(double seconds) {
  if (pendingStop() != StopKind::None) return false;
  constexpr double kLongestWait = 1e6;  // keeps the milliseconds below INFINITE
  const auto milliseconds = static_cast<DWORD>(std::min(seconds, kLongestWait) * 1000.0 + 0.5);
  if (stopEvent == nullptr) {
    Sleep(milliseconds);
    return pendingStop() == StopKind::None;
  }
  return WaitForSingleObject(stopEvent, milliseconds) == WAIT_TIMEOUT;
}

}  // namespace tessarv::platform
