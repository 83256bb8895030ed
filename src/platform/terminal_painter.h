// Shows the text screen model on the host's terminal with ANSI escapes, or,
// when the output is not a terminal, as plain text once at the end.
#pragma once

#include <unistd.h>

#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/text_screen.h"

namespace tessarv::platform {

struct PainterOptions {
  int fd = STDOUT_FILENO;
  bool terminal = false;  // paint as the run goes; otherwise only the dump at the end
  bool utf8 = true;       // code page 437 shown as UTF-8; otherwise as raw bytes
  bool colour = true;     // false: no colour escapes at all (NO_COLOR)
};

// Looks at `fd` (a terminal or not), the locale's character set (LC_ALL,
// LC_CTYPE, LANG) and NO_COLOR. Leaves the process locale as it found it.
PainterOptions detectPainterOptions(int fd = STDOUT_FILENO);

// The screen as 25 lines of plain text: UTF-8, trailing blanks removed, each
// line ended by "\n".
std::string screenAsText(const TextScreen& screen);

class TerminalPainter : public ScreenObserver {
 public:
  // At most this many frames a second while the screen keeps changing.
  static constexpr double kFramesPerSecond = 30;
  // While changes come faster than frames, the clock is read at least once in
  // this many changes.
  static constexpr int kMaxChangesPerClockRead = 64;

  // Observes `screen` until finish() or destruction.
  TerminalPainter(TextScreen& screen, Clock& clock, PainterOptions options);
  ~TerminalPainter() override;
  TerminalPainter(const TerminalPainter&) = delete;
  TerminalPainter& operator=(const TerminalPainter&) = delete;

  void screenChanged() override;
  void bell() override;

  // Paints what has changed since the last frame, now.
  void flush();
  // The last frame and a sane terminal (attributes reset, cursor shown, on
  // row 25 and one line further), or the plain-text dump. Paints nothing
  // afterwards.
  void finish();

  // For a signal handler: resets attributes, shows the cursor and leaves it
  // below the screen, when standard output is a terminal. Async-signal-safe.
  static void emergencyRestore() noexcept;

 private:
  void paint(bool ringBell);
  void appendFrame();
  void appendCursorPosition(int row, int column);
  void appendAttribute(std::uint8_t attribute);
  void appendGlyph(std::uint8_t character);
  void writeOut();

  TextScreen& screen_;
  Clock& clock_;
  PainterOptions options_;
  bool painted_ = false;  // the first frame repaints everything
  bool dirty_ = true;
  bool finished_ = false;
  bool outputBroken_ = false;
  double lastFrame_ = 0;
  int clockReadSpacing_ = 1;
  int changesToSkip_ = 0;
  // What the terminal shows now.
  std::array<std::array<TextScreen::Cell, TextScreen::kColumns>, TextScreen::kRows> shown_{};
  int shownAttribute_ = -1;  // -1: not known
  bool shownCursorVisible_ = true;
  std::string out_;  // reused for every frame
};

}  // namespace tessarv::platform
