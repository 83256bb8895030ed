/*
 * Writes text to a console or to a plain handle, depending on whether a claim is held. Without a
 * claim, bytes go through WriteFile with a CR added before each LF that lacks one; with one,
 * showOnConsole takes the text as given. A resize is judged against the size that size() last
 * returned, so takeEvents reports none until size() has succeeded once.
 */
#include "platform/windows/windows_terminal.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/windows/console_state.h"

namespace tessarv::platform {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

[[noreturn]] void onTerminate() {
  endAtOnce(3);  // the status of abort()
}

}  // namespace

WindowsTerminal::WindowsTerminal(HANDLE output, HANDLE input)
    : output_(output), input_(input), isConsole_(isConsole(output)) {}

WindowsTerminal::~WindowsTerminal() {
  release();
}

std::optional<TerminalSize> WindowsTerminal::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!isConsole_ || !GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
  // The window's edges are inclusive: Top 0 and Bottom 24 make 25 rows.
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  lastSize_ = TerminalSize{rows, columns};
  return lastSize_;
}

bool WindowsTerminal::write(std::string_view text) {
  if (claimed_) return showOnConsole(text);
  if (output_ == INVALID_HANDLE_VALUE || output_ == nullptr) return text.empty();
  std::string withCarriageReturns;
  withCarriageReturns.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    // The flag outlives the call, so a line end split over two writes is not doubled: "a\r" then
    // "\nb" stays "a\r\nb", while a lone "a\nb" becomes "a\r\nb".
    if (c == '\n' && !afterCarriageReturn_) withCarriageReturns += '\r';
    withCarriageReturns += c;
    afterCarriageReturn_ = c == '\r';
  }
  std::string_view bytes = withCarriageReturns;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    // Success with no bytes taken counts as failure, or the loop might never end.
    if (!WriteFile(output_, bytes.data(), piece, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void WindowsTerminal::claim(std::string_view reset) {
  if (!isConsole_ || claimed_ || !takeConsole(output_, input_, reset)) return;
  claimed_ = true;
  previousTerminate_ = std::set_terminate(onTerminate);
}

void WindowsTerminal::release() {
  if (!claimed_) return;
  // Cleared so that the destructor does nothing after an explicit release.
  claimed_ = false;
  restoreConsole();
  std::set_terminate(previousTerminate_);
}

TerminalEvents WindowsTerminal::takeEvents() {
  TerminalEvents events;
  if (!claimed_ || !lastSize_) return events;
  const TerminalSize told = *lastSize_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return events;
  const TerminalSize now{info.srWindow.Bottom - info.srWindow.Top + 1,
                         info.srWindow.Right - info.srWindow.Left + 1};
  // lastSize_ is left alone, so the resize is reported again until size() takes the new measure.
  events.resized = now != told;
  return events;
}

std::unique_ptr<Terminal> openStandardOutput() {
  return std::make_unique<WindowsTerminal>(GetStdHandle(STD_OUTPUT_HANDLE),
                                           GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace tessarv::platform
