#include "platform/windows/console_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/windows/console_calls.h"
#include "platform/windows/console_frames.h"

namespace tessarv::platform {

namespace {

// Written by takeConsole before `taken` is set, read only while it is, and
// then only by the thread that holds `painting`.
struct SavedConsole {
  ConsoleCalls* calls = nullptr;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  HANDLE input = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE: input not a console
  DWORD inputMode = 0;
  char reset[64] = {};
  std::size_t resetLength = 0;
  UINT codePage = 0;
  WORD attributes = 0;
  CONSOLE_CURSOR_INFO cursor{};
  COORD origin{};        // the window's top left cell: the frames' row 1, column 1
  WORD colours = 0;      // the attribute the frames set last
  bool escapes = false;  // the console processes escape sequences itself
};
SavedConsole saved;
std::atomic<bool> taken{false};

// Held while a frame is shown or the settings are put back, so that the
// emergency path on the control handler's thread never paints into a frame
// that the run is showing (both change the colours and the cursor), and
// waits for it instead. Its holder is known, so that std::terminate on the
// painting thread does not wait for itself.
SRWLOCK painting = SRWLOCK_INIT;
std::atomic<DWORD> paintingThread{0};

class PaintingHeld {
 public:
  PaintingHeld() { take(); }
  // Gives up after `patience` milliseconds (a frame stuck in the console,
  // as while the user selects text in it); held() tells.
  explicit PaintingHeld(DWORD patience) {
    if (paintingThread.load() == GetCurrentThreadId()) {
      reentered_ = true;
      return;
    }
    const ULONGLONG start = GetTickCount64();
    while (!TryAcquireSRWLockExclusive(&painting)) {
      if (GetTickCount64() - start >= patience) return;
      Sleep(1);
    }
    own();
  }
  ~PaintingHeld() {
    if (!owned_) return;
    paintingThread.store(0);
    ReleaseSRWLockExclusive(&painting);
  }
  PaintingHeld(const PaintingHeld&) = delete;
  PaintingHeld& operator=(const PaintingHeld&) = delete;
  bool held() const { return owned_ || reentered_; }

 private:
  void take() {
    AcquireSRWLockExclusive(&painting);
    own();
  }
  void own() {
    owned_ = true;
    paintingThread.store(GetCurrentThreadId());
  }
  bool owned_ = false;
  bool reentered_ = false;
};

bool show(std::string_view frames) noexcept;
void putBack() noexcept;

bool writeAll(HANDLE output, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
    if (!saved.calls->writeBytes(output, data.data(), piece, &written) || written == 0) {
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool takeConsole(HANDLE output, HANDLE input, std::string_view reset, ConsoleCalls& calls) {
  const PaintingHeld held;
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (taken.load() || output == INVALID_HANDLE_VALUE || output == nullptr ||
      !calls.getMode(output, &mode) || !calls.screenBufferInfo(output, &info)) {
    return false;
  }
  saved.calls = &calls;
  saved.output = output;
  saved.mode = mode;
  saved.resetLength = std::min(reset.size(), sizeof saved.reset);
  std::memcpy(saved.reset, reset.data(), saved.resetLength);
  // Keys typed during the run are neither echoed nor gathered into lines;
  // they are discarded at the end.
  saved.input = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  if (input != INVALID_HANDLE_VALUE && input != nullptr && calls.getMode(input, &inputMode) &&
      calls.setMode(input,
                    inputMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT))) {
    saved.input = input;
    saved.inputMode = inputMode;
  }
  saved.codePage = calls.outputCodePage();
  saved.attributes = info.wAttributes;
  saved.colours = info.wAttributes;
  calls.cursorInfo(output, &saved.cursor);
  saved.origin = COORD{info.srWindow.Left, info.srWindow.Top};
  saved.escapes =
      calls.processesEscapes() &&
      calls.setMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  // UTF-8 for the frames written as they are; Wine also passes the cells it
  // shows to its terminal through this code page.
  if (saved.codePage != CP_UTF8 && !calls.setOutputCodePage(CP_UTF8)) {
    saved.escapes = false;  // the frames' UTF-8 would show as the code page's letters
  }
  if (!saved.escapes) calls.setMode(output, mode);
  taken.store(true);
  return true;
}

bool showOnConsole(std::string_view frames) noexcept {
  const PaintingHeld held;
  return show(frames);
}

void restoreConsole() noexcept {
  const PaintingHeld held;
  putBack();
}

bool restoreConsoleInEmergency() noexcept {
  constexpr DWORD kPatience = 2000;
  const PaintingHeld held(kPatience);
  if (!held.held()) return false;
  show(std::string_view(saved.reset, taken.load() ? saved.resetLength : 0));
  putBack();
  return true;
}

void endAtOnce(int status) noexcept {
  restoreConsoleInEmergency();
  ExitProcess(static_cast<UINT>(status));
}

namespace {

bool show(std::string_view frames) noexcept {
  if (!taken.load()) return false;
  if (saved.escapes) return writeAll(saved.output, frames);
  return showFramesThroughConsole(*saved.calls, saved.output, frames, saved.origin, saved.colours);
}

void putBack() noexcept {
  if (!taken.exchange(false)) return;
  ConsoleCalls& calls = *saved.calls;
  calls.setTextAttribute(saved.output, saved.attributes);
  if (saved.cursor.dwSize != 0) calls.setCursorInfo(saved.output, &saved.cursor);
  if (calls.outputCodePage() != saved.codePage) calls.setOutputCodePage(saved.codePage);
  calls.setMode(saved.output, saved.mode);
  if (saved.input != INVALID_HANDLE_VALUE) {
    calls.flushInput(saved.input);
    calls.setMode(saved.input, saved.inputMode);
  }
}

}  // namespace

}  // namespace tessarv::platform
