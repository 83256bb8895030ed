// The painter's terminal on a POSIX host: a descriptor (standard output),
// write(2), isatty, TIOCGWINSZ, the locale's character set, and while claimed
// termios without echo and canonical mode, SIGWINCH, SIGTSTP and SIGCONT.
//
// The claim is also kept in a record of the process, beside the stop-request
// record of interrupt_signal.h and for the same reason: signal handlers (Ctrl-Z,
// continue, resize, the second stop request) and std::terminate are called
// outside the program's flow of control and can reach nothing that is passed
// around. Only one terminal is claimed at a time.
#pragma once

#include <signal.h>

#include <exception>
#include <string_view>

#include "platform/posix/system_calls.h"
#include "platform/terminal.h"

namespace tessarv::platform {

class PosixTerminal final : public Terminal {
 public:
  // `calls` sets the terminal's modes; it must outlive the claim.
  explicit PosixTerminal(int fd, SystemCalls& calls = SystemCalls::host());
  ~PosixTerminal() override;  // releases a claim still held
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool isTerminal() const override { return isTerminal_; }
  Charset hostCharset() const override { return hostCharset_; }
  std::optional<TerminalSize> size() override;
  bool write(std::string_view bytes) override;
  void claim(std::string_view reset) override;
  void release() override;
  TerminalEvents takeEvents() override;

 private:
  int fd_;
  SystemCalls& calls_;
  bool isTerminal_;
  Charset hostCharset_;
  bool claimed_ = false;
  // What the claim replaced, put back by the release.
  struct {
    struct sigaction resize {};
    struct sigaction resume {};
    struct sigaction stop {};
    bool stopHandled = false;
    std::terminate_handler terminate = nullptr;
  } previous_;
};

// For the handler of a second stop request: when a terminal is claimed,
// gives back its modes (discarding typed keys) and writes the claim's reset.
// Async-signal-safe; does nothing without a claim.
void restoreTerminalInEmergency() noexcept;

// Every signal that this program handles: the terminal's (resize, stop,
// continue) and the stop requests. Each handler runs with all of them
// blocked, so none of them cuts into another's change of the terminal.
sigset_t handledSignals() noexcept;

}  // namespace tessarv::platform
