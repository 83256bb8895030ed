#include "platform/interrupt_signal.h"

#include <signal.h>

#include <cerrno>
#include <csignal>

#include "platform/posix/posix_terminal.h"

namespace tessarv::platform {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;
// Each stop signal that has come, so that its second coming ends the program.
volatile std::sig_atomic_t seenInterrupt = 0;
volatile std::sig_atomic_t seenTerminate = 0;
volatile std::sig_atomic_t seenHangUp = 0;

volatile std::sig_atomic_t& seenFlag(int signal) {
  return signal == SIGINT ? seenInterrupt : signal == SIGTERM ? seenTerminate : seenHangUp;
}

// The first signal decides how the program ends. A second one of the same
// kind ends it now: the terminal is given back, and the signal then takes
// its ordinary course (with the handler gone, it is delivered again on
// return).
extern "C" void recordSignal(int signal) {
  volatile std::sig_atomic_t& seen = seenFlag(signal);
  if (seen == 0) {
    seen = 1;
    if (pendingSignal == 0) pendingSignal = signal;
    return;
  }
  const int savedErrno = errno;
  restoreTerminalInEmergency();
  std::signal(signal, SIG_DFL);
  raise(signal);
  errno = savedErrno;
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
  // A second stop request gives the terminal back: nothing else of ours may
  // run meanwhile (see posix_terminal.h).
  action.sa_mask = handledSignals();
  // Restarted system calls keep the file layer's reads and writes whole; the
  // waits are cut short by the signal all the same.
  action.sa_flags = SA_RESTART;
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
  seenInterrupt = 0;
  seenTerminate = 0;
  seenHangUp = 0;
}

std::string stopName(StopKind kind) {
  for (const auto& stop : kStopSignals) {
    if (stop.kind == kind) return stop.name;
  }
  return "no stop request";
}

}  // namespace tessarv::platform
