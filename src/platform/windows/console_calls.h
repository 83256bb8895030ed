// The console calls through which the program changes and paints the console,
// so that a test can stand a fake console in for the real one (a frame that is
// slow to show, a window that scrolls). The program uses the host's own calls
// (host()). Each call is the host's call as it stands: FALSE (or 0) on
// failure with the last error set, nothing retried. The console's calls may
// come from any thread: an override must be as safe as the host's.
#pragma once

#include <windows.h>

namespace tessarv::platform {

class ConsoleCalls {
 public:
  virtual ~ConsoleCalls() = default;

  virtual BOOL getMode(HANDLE handle, DWORD* mode);
  virtual BOOL setMode(HANDLE handle, DWORD mode);
  virtual BOOL screenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
  // ReadConsoleOutputW and WriteConsoleOutputW of `region`, from or into
  // `cells` of `size`, from the cells' top left.
  virtual BOOL readOutput(HANDLE console, CHAR_INFO* cells, COORD size, SMALL_RECT* region);
  virtual BOOL writeOutput(HANDLE console, const CHAR_INFO* cells, COORD size, SMALL_RECT* region);
  // WriteConsoleW: text at the cursor, which the console moves on (wrapping
  // and scrolling as it does).
  virtual BOOL writeText(HANDLE console, const wchar_t* text, DWORD length);
  // WriteFile: bytes as they are, for a console that reads the escapes itself.
  virtual BOOL writeBytes(HANDLE output, const char* data, DWORD length, DWORD* written);
  virtual BOOL setCursorPosition(HANDLE console, COORD cursor);
  virtual BOOL cursorInfo(HANDLE console, CONSOLE_CURSOR_INFO* cursor);
  virtual BOOL setCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursor);
  virtual BOOL setTextAttribute(HANDLE console, WORD attribute);
  virtual UINT outputCodePage();
  virtual BOOL setOutputCodePage(UINT codePage);
  virtual BOOL flushInput(HANDLE input);
  // Whether the console really reads escapes: tried on a screen buffer of its
  // own, which is never shown.
  virtual bool processesEscapes();

  // The host's calls. Stateless, so one serves every console.
  static ConsoleCalls& host();
};

}  // namespace tessarv::platform
