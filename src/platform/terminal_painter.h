// Shows the text screen model on the host's terminal with ANSI escapes, or,
// when the output is not a terminal, as plain text once at the end. The
// frames are built here; how they reach the terminal is the host's
// (platform/<host>/terminal_output.cpp).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/text_screen.h"

namespace tessarv::platform {

// The C runtime's descriptor of standard output, on every host.
inline constexpr int kStandardOutput = 1;

struct PainterOptions {
  int fd = kStandardOutput;
  bool terminal = false;  // paint as the run goes; otherwise only the dump at the end
  bool utf8 = true;       // code page 437 shown as UTF-8; otherwise as raw bytes
  bool colour = true;     // false: no colour escapes at all (NO_COLOR)
};

// Looks at `fd` (a terminal or not), the character set it shows (on POSIX
// the locale's: LC_ALL, LC_CTYPE, LANG; left as it was found) and NO_COLOR.
PainterOptions detectPainterOptions(int fd = kStandardOutput);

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

  // Cancels a half-written escape sequence, resets the attributes, shows the
  // cursor and puts it on row 25, then one line further so that the shell's
  // prompt comes below the screen.
  static constexpr std::string_view kRestoreSequence = "\x18\x1b[0m\x1b[?25h\x1b[25;1H\n";

 private:
  void paint(bool ringBell);
  void appendFrame();
  void appendCursorPosition(int row, int column);
  void appendAttribute(std::uint8_t attribute);
  void appendGlyph(std::uint8_t character);
  // The host's part: readies the terminal for the frames (false when it
  // cannot show them), gives it back as it was, and writes `out_` to it.
  bool takeTerminal();
  void releaseTerminal();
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
