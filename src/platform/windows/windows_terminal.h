// The painter's terminal on Windows: the console behind standard output,
// painted with escape sequences in UTF-8 where the console processes them and
// through its own calls where it does not (console_state.h); while claimed,
// the console's input without echo and line editing. Anything else (a file, a
// pipe, no output at all under the Task Scheduler) is not a terminal and
// takes the bytes with every line ended in CR LF, as the C library ends the
// warnings on standard error, so that a log of both has one line end; or it
// takes none. Windows has no Ctrl-Z stop, so the
// only event is a resize, seen by comparing the window's size with the last
// one told.
#pragma once

#include <windows.h>

#include <exception>

#include "platform/terminal.h"

namespace tessarv::platform {

class WindowsTerminal final : public Terminal {
 public:
  WindowsTerminal(HANDLE output, HANDLE input);
  ~WindowsTerminal() override;  // releases a claim still held
  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

  bool isTerminal() const override { return isConsole_; }
  // The console is switched to UTF-8 for the run.
  Charset hostCharset() const override { return Charset::Utf8; }
  std::optional<TerminalSize> size() override;
  bool write(std::string_view bytes) override;
  void claim(std::string_view reset) override;
  void release() override;
  TerminalEvents takeEvents() override;

 private:
  HANDLE output_;
  HANDLE input_;
  bool isConsole_;
  bool claimed_ = false;
  bool afterCarriageReturn_ = false;  // the last byte written was CR
  std::optional<TerminalSize> lastSize_;
  std::terminate_handler previousTerminate_ = nullptr;
};

}  // namespace tessarv::platform
