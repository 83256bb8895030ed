// Standard output as the painter needs it: bytes out, the window's size, and,
// when it is an interactive terminal, the run's hold on it (no echo of typed
// keys, a sane terminal after a stop or an emergency end, news of resizes and
// of a return from a stop). The painter writes ECMA-48 escapes (colours,
// cursor moves); a host whose console needs them switched on does so when the
// terminal is opened. One implementation per host
// (platform/<host>/<host>_terminal.cpp); tests use a recording double.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/charset.h"

namespace tessarv::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const TerminalSize&) const = default;
};

// What happened to the terminal since the last look.
struct TerminalEvents {
  bool resized = false;  // the window changed its size
  bool resumed = false;  // the program was stopped and has been continued: the
                         // terminal shows whatever came meanwhile, and the
                         // escapes of the claim's reset were written to it
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Whether standard output is an interactive terminal (not a file, pipe or
  // other device). Fixed when the terminal is opened; never fails.
  virtual bool isTerminal() const = 0;

  // The character set that the host's settings give the terminal (on POSIX
  // the locale's: UTF-8 or plain ASCII). Never fails.
  virtual Charset hostCharset() const = 0;

  // The window's size in character cells. Failures: nothing when the output
  // is not a terminal or the terminal does not tell (or tells 0).
  virtual std::optional<TerminalSize> size() = 0;

  // Writes all of `bytes`, in order, waiting for the reader as long as it
  // needs. Failures: false when the output does not take them (a reader that
  // went away, a device error); the program is never ended by it, and the
  // rest of the bytes are lost.
  virtual bool write(std::string_view bytes) = 0;

  // Takes the terminal for the run, until release(): when the program is in
  // the terminal's foreground, typed keys are no longer echoed nor gathered
  // into lines; a stop request from the terminal (Ctrl-Z) first gives the
  // terminal back as it was and writes `reset`, and the continue takes it
  // again (reported by takeEvents); an emergency end (a second stop request,
  // std::terminate) gives it back and writes `reset` before the program ends.
  // `reset` gives the terminal its ordinary look from any state that output
  // may have left it in; at most 64 bytes are kept. Called at most once, and
  // only when isTerminal(). Failures: a program outside the foreground (started
  // with "&") leaves the terminal's modes alone, and so does a terminal that
  // refuses them; the rest of the claim holds.
  virtual void claim(std::string_view reset) = 0;

  // Gives the terminal back as the claim found it, and discards the keys typed
  // meanwhile, so that they do not reach the shell. Called once after claim().
  // Failures: a program no longer in the foreground leaves the modes alone;
  // other failures are ignored (nothing else can be done about them).
  virtual void release() = 0;

  // The events since the last call. Never fails; nothing while not claimed.
  virtual TerminalEvents takeEvents() = 0;
};

// Standard output of this process, as the host provides it.
std::unique_ptr<Terminal> openStandardOutput();

}  // namespace tessarv::platform
