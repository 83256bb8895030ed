#include "platform/interrupt_signal.h"

#include <csignal>

namespace tessarv::platform {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

// The first signal decides how the program ends.
extern "C" void recordSignal(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

constexpr struct {
  int signal;
  StopKind kind;
  const char* name;
} kStopSignals[] = {
    {SIGINT, StopKind::Interrupt, "SIGINT"},
    {SIGTERM, StopKind::Terminate, "SIGTERM"},
    {SIGHUP, StopKind::HangUp, "SIGHUP"},
};

}  // namespace

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep the file layer's reads and writes whole; the
  // waits are cut short by the signal all the same.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const auto& stop : kStopSignals) {
    // A program started to run in the background gets Ctrl-C ignored, and
    // one started under nohup SIGHUP; each keeps it so.
    struct sigaction previous {};
    if (sigaction(stop.signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(stop.signal, &action, nullptr);
  }
}

StopKind pendingStop() noexcept {
  const int signal = pendingSignal;
  for (const auto& stop : kStopSignals) {
    if (stop.signal == signal) return stop.kind;
  }
  return StopKind::None;
}

void clearPendingStop() noexcept {
  pendingSignal = 0;
}

std::string stopName(StopKind kind) {
  for (const auto& stop : kStopSignals) {
    if (stop.kind == kind) return stop.name;
  }
  return "no stop request";
}

}  // namespace tessarv::platform
