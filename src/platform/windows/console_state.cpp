#include "platform/windows/console_state.h"

#include <atomic>

#include "platform/terminal_painter.h"

namespace tessarv::platform {

namespace {

// Written by takeConsole before `taken` is set, read only after it.
HANDLE consoleOutput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
UINT savedCodePage = 0;
std::atomic<bool> taken{false};

}  // namespace

bool takeConsole(HANDLE output) {
  DWORD mode = 0;
  if (taken.load() || output == INVALID_HANDLE_VALUE || output == nullptr ||
      !GetConsoleMode(output, &mode)) {
    return false;
  }
  if (!SetConsoleMode(output,
                      mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;  // a console older than Windows 10 shows no escapes
  }
  const UINT codePage = GetConsoleOutputCP();
  if (codePage != CP_UTF8 && !SetConsoleOutputCP(CP_UTF8)) {
    SetConsoleMode(output, mode);
    return false;
  }
  consoleOutput = output;
  savedMode = mode;
  savedCodePage = codePage;
  taken.store(true);
  return true;
}

void restoreConsole() noexcept {
  if (!taken.exchange(false)) return;
  SetConsoleOutputCP(savedCodePage);
  SetConsoleMode(consoleOutput, savedMode);
}

void endAtOnce(int status) noexcept {
  TerminalPainter::emergencyRestore();
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace tessarv::platform
