// The painter's output on Windows: a console is painted with VT escapes in
// UTF-8 (both switched on for the run and put back at its end), or through
// its own calls where it does not process escapes; anything else (a file, a
// pipe, no output at all under the Task Scheduler) gets the plain-text dump,
// or nothing.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/terminal_painter.h"
#include "platform/windows/console_state.h"

namespace tessarv::platform {

namespace {

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool writeAll(HANDLE output, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!WriteFile(output, data, piece, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

PainterOptions detectPainterOptions(int fd) {
  PainterOptions options;
  options.fd = fd;
  DWORD mode = 0;
  const HANDLE output = handleOf(fd);
  options.terminal = output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode);
  // The console is switched to UTF-8 for the run, and the dump is UTF-8.
  options.utf8 = true;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || *noColour == '\0';
  return options;
}

bool TerminalPainter::takeTerminal() {
  return takeConsole(handleOf(options_.fd));
}

void TerminalPainter::releaseTerminal() {
  restoreConsole();
}

// Files are left alone: only a console taken for painting is restored.
void TerminalPainter::emergencyRestore() noexcept {
  showOnConsole(kRestoreSequence);
  restoreConsole();
}

void TerminalPainter::writeOut() {
  if (outputBroken_ || out_.empty()) return;
  if (options_.terminal) {
    showOnConsole(out_);
  } else if (!writeAll(handleOf(options_.fd), out_.data(), out_.size())) {
    outputBroken_ = true;  // a reader that went away, or no output at all
  }
  out_.clear();
}

}  // namespace tessarv::platform
