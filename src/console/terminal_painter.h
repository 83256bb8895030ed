// Shows the text screen model on a terminal with ANSI escapes, in the layout
// that the terminal's size allows, or, when the output is not a terminal, as
// plain text once at the end:
// - at least 80x25: the 25 rows in the top-left corner;
// - 80 columns and 24 rows: rows 2 to 25 (row 1 is blank in every ordinary
//   run); once row 1 has shown text, the status line instead;
// - anything smaller: one status line (status_line.h), and at the end the
//   plain-text screen.
// A resize, and a return from Ctrl-Z, repaint everything at the next frame.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/terminal.h"

namespace tessarv::console {

using platform::Charset;
using platform::Clock;
using platform::Terminal;
using platform::TerminalSize;

struct PainterOptions {
  bool quiet = false;  // nothing at all: no painting, no final screen, the terminal left alone
  Charset charset = Charset::Utf8;
  bool colour = true;          // false: no colour escapes at all (NO_COLOR)
  std::string unknownCharset;  // a TESSARV_CHARSET value that names no set, for a warning
};

// The options that the environment asks for: TESSARV_CHARSET names the
// character set ("utf-8", "ascii" or "cp437"; another value counts as not
// set); without it a terminal gets its host's set (hostCharset) and other
// output UTF-8. NO_COLOR, when not empty, turns colours off.
PainterOptions painterOptionsFor(const Terminal& terminal);

// The screen as 25 lines of plain text in `charset`, trailing blanks removed,
// each line ended by "\n".
std::string screenAsText(const TextScreen& screen, Charset charset = Charset::Utf8);

class TerminalPainter : public ScreenObserver {
 public:
  // At most this many frames a second while the screen keeps changing.
  static constexpr double kFramesPerSecond = 30;
  // At most this many redraws of the status line a second.
  static constexpr double kStatusLinesPerSecond = 10;
  // While changes come faster than frames, the clock is read at least once in
  // this many changes.
  static constexpr int kMaxChangesPerClockRead = 64;
  // Given to the terminal's claim: cancels a half-written escape sequence,
  // resets the attributes, shows the cursor and puts it on row 25 (or the
  // last row of a smaller window), then one line further.
  static constexpr std::string_view kResetSequence = "\x18\x1b[0m\x1b[?25h\x1b[25;1H\n";

  // Observes `screen` until finish() or destruction; claims `terminal` when
  // it is one and the options are not quiet.
  TerminalPainter(TextScreen& screen, Clock& clock, Terminal& terminal, PainterOptions options);
  ~TerminalPainter() override;
  TerminalPainter(const TerminalPainter&) = delete;
  TerminalPainter& operator=(const TerminalPainter&) = delete;

  void screenChanged() override;
  void bell() override;

  // Paints what has changed since the last frame, and what a resize or a
  // return from a stop asks for, now.
  void flush();
  // The last frame and a sane terminal (attributes reset, cursor shown, on
  // the last painted row and one line further), or after the status line the
  // plain-text screen, and the terminal released; without a terminal the
  // plain-text screen. Paints nothing afterwards.
  void finish();

 private:
  enum class Layout { Full, Shifted, StatusLine };

  bool painting() const { return painting_ && !finished_; }
  void paint(bool ringBell);
  void followTerminal();
  void appendFrame();
  void appendStatusLine();
  void appendCursorPosition(int row, int column);
  void appendAttribute(std::uint8_t attribute);
  void writeOut();

  TextScreen& screen_;
  Clock& clock_;
  Terminal& terminal_;
  PainterOptions options_;
  bool painting_ = false;  // on a terminal, as the run goes
  std::optional<TerminalSize> size_;
  Layout layout_ = Layout::Full;
  bool repaintAll_ = true;  // the first frame, and after a resize or a stop
  bool rowOneUsed_ = false;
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
  std::string shownStatus_;
  std::string out_;  // reused for every frame
};

}  // namespace tessarv::console
