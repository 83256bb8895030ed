#include "platform/windows/console_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/windows/console_frames.h"

namespace tessarv::platform {

namespace {

// Written by takeConsole before `taken` is set, read only while it is.
struct SavedConsole {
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

// Whether the console really reads escapes: a sequence that it processes
// leaves the cursor where it was, one that it stores as text moves it on. The
// test is made on a screen buffer of its own, which is never shown, so that
// the text of a console without escapes shows nowhere.
bool processesEscapes() {
  const HANDLE probe =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CONSOLE_SCREEN_BUFFER_INFO before{};
  CONSOLE_SCREEN_BUFFER_INFO after{};
  DWORD mode = 0;
  DWORD written = 0;
  const bool processed =
      GetConsoleMode(probe, &mode) &&
      SetConsoleMode(probe, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      GetConsoleScreenBufferInfo(probe, &before) &&
      WriteConsoleW(probe, L"\x1b[0m", 4, &written, nullptr) &&
      GetConsoleScreenBufferInfo(probe, &after) &&
      after.dwCursorPosition.X == before.dwCursorPosition.X &&
      after.dwCursorPosition.Y == before.dwCursorPosition.Y;
  CloseHandle(probe);
  return processed;
}

bool writeAll(HANDLE output, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
    if (!WriteFile(output, data.data(), piece, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool takeConsole(HANDLE output, HANDLE input, std::string_view reset) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (taken.load() || output == INVALID_HANDLE_VALUE || output == nullptr ||
      !GetConsoleMode(output, &mode) || !GetConsoleScreenBufferInfo(output, &info)) {
    return false;
  }
  saved.output = output;
  saved.mode = mode;
  saved.resetLength = std::min(reset.size(), sizeof saved.reset);
  std::memcpy(saved.reset, reset.data(), saved.resetLength);
  // Keys typed during the run are neither echoed nor gathered into lines;
  // they are discarded at the end.
  saved.input = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  if (input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &inputMode) &&
      SetConsoleMode(input,
                     inputMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT))) {
    saved.input = input;
    saved.inputMode = inputMode;
  }
  saved.codePage = GetConsoleOutputCP();
  saved.attributes = info.wAttributes;
  saved.colours = info.wAttributes;
  GetConsoleCursorInfo(output, &saved.cursor);
  saved.origin = COORD{info.srWindow.Left, info.srWindow.Top};
  saved.escapes =
      processesEscapes() &&
      SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  // UTF-8 for the frames written as they are; Wine also passes the cells it
  // shows to its terminal through this code page.
  if (saved.codePage != CP_UTF8 && !SetConsoleOutputCP(CP_UTF8)) {
    saved.escapes = false;  // the frames' UTF-8 would show as the code page's letters
  }
  if (!saved.escapes) SetConsoleMode(output, mode);
  taken.store(true);
  return true;
}

bool showOnConsole(std::string_view frames) noexcept {
  if (!taken.load()) return false;
  if (saved.escapes) return writeAll(saved.output, frames);
  return showFramesThroughConsole(saved.output, frames, saved.origin, saved.colours);
}

void restoreConsole() noexcept {
  if (!taken.exchange(false)) return;
  SetConsoleTextAttribute(saved.output, saved.attributes);
  if (saved.cursor.dwSize != 0) SetConsoleCursorInfo(saved.output, &saved.cursor);
  if (GetConsoleOutputCP() != saved.codePage) SetConsoleOutputCP(saved.codePage);
  SetConsoleMode(saved.output, saved.mode);
  if (saved.input != INVALID_HANDLE_VALUE) {
    FlushConsoleInputBuffer(saved.input);
    SetConsoleMode(saved.input, saved.inputMode);
  }
}

void endAtOnce(int status) noexcept {
  showOnConsole(std::string_view(saved.reset, taken.load() ? saved.resetLength : 0));
  restoreConsole();
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace tessarv::platform
