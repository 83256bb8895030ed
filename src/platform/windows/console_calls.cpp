/*
 * Forwards console operations one to one to Win32, behind virtual methods that a test double can
 * override. Results go back to the caller unchanged, and no state is kept between calls. The
 * exception is the escape probe, which combines several calls on a screen buffer of its own.
 */
#include "platform/windows/console_calls.h"

namespace tessarv::platform {

BOOL ConsoleCalls::getMode(HANDLE handle, DWORD* mode) {
  return GetConsoleMode(handle, mode);
}

BOOL ConsoleCalls::setMode(HANDLE handle, DWORD mode) {
  return SetConsoleMode(handle, mode);
}

BOOL ConsoleCalls::screenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
  return GetConsoleScreenBufferInfo(console, info);
}

BOOL ConsoleCalls::readOutput(HANDLE console, CHAR_INFO* cells, COORD size, SMALL_RECT* region) {
  // The region is both input and output: Win32 overwrites it with the rectangle it really used, so
  // a caller that needs the original must pass a copy.
  return ReadConsoleOutputW(console, cells, size, COORD{0, 0}, region);
}

BOOL ConsoleCalls::writeOutput(HANDLE console, const CHAR_INFO* cells, COORD size,
                               SMALL_RECT* region) {
  return WriteConsoleOutputW(console, cells, size, COORD{0, 0}, region);
}

BOOL ConsoleCalls::writeText(HANDLE console, const wchar_t* text, DWORD length) {
  // The count stays here, so callers learn only whether the call succeeded.
  DWORD done = 0;
  return WriteConsoleW(console, text, length, &done, nullptr);
}

BOOL ConsoleCalls::writeBytes(HANDLE output, const char* data, DWORD length, DWORD* written) {
  // Without an OVERLAPPED structure, WriteFile needs a non-null `written`. A count below `length`
  // is left to the caller.
  return WriteFile(output, data, length, written, nullptr);
}

BOOL ConsoleCalls::setCursorPosition(HANDLE console, COORD cursor) {
  return SetConsoleCursorPosition(console, cursor);
}

BOOL ConsoleCalls::cursorInfo(HANDLE console, CONSOLE_CURSOR_INFO* cursor) {
  return GetConsoleCursorInfo(console, cursor);
}

BOOL ConsoleCalls::setCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursor) {
  return SetConsoleCursorInfo(console, cursor);
}

BOOL ConsoleCalls::setTextAttribute(HANDLE console, WORD attribute) {
  return SetConsoleTextAttribute(console, attribute);
}

UINT ConsoleCalls::outputCodePage() {
  return GetConsoleOutputCP();
}

BOOL ConsoleCalls::setOutputCodePage(UINT codePage) {
  return SetConsoleOutputCP(codePage);
}

BOOL ConsoleCalls::flushInput(HANDLE input) {
  return FlushConsoleInputBuffer(input);
}

// A sequence that the console processes leaves the cursor where it was; one
// that it stores as text moves it on.
bool ConsoleCalls::processesEscapes() {
  const HANDLE probe =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CONSOLE_SCREEN_BUFFER_INFO before{};
  CONSOLE_SCREEN_BUFFER_INFO after{};
  DWORD mode = 0;
  DWORD written = 0;
  // Each step needs the one before it, and the first failure skips the rest and gives false, while
  // the probe is still closed below. The cursor is compared because an accepted mode alone does
  // not prove that escapes are read: four characters stored as text would move X from 0 to 4.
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

ConsoleCalls& ConsoleCalls::host() {
  // Built on the first call; C++ makes that initialisation safe even when several threads arrive
  // at once.
  static ConsoleCalls calls;
  return calls;
}

}  // namespace tessarv::platform
