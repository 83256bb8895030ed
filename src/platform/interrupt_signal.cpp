#include "platform/interrupt_signal.h"

#include <csignal>

namespace tessarv::platform {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

// The first signal decides how the program ends.
extern "C" void recordSignal(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

}  // namespace

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep the file layer's reads and writes whole; the
  // waits are cut short by the signal all the same.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM}) {
    // A program started to run in the background gets Ctrl-C ignored, and
    // keeps it so.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int pendingInterrupt() noexcept {
  return pendingSignal;
}

void clearPendingInterrupt() noexcept {
  pendingSignal = 0;
}

std::string interruptName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace tessarv::platform
