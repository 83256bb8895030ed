#include "platform/terminal_painter.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace tessarv::platform {

namespace {

// DOS colour numbers (blue is 1, red 4) to ANSI ones (red is 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

}  // namespace

std::string screenAsText(const TextScreen& screen) {
  std::string text;
  text.reserve(TextScreen::kRows * (TextScreen::kColumns + 1));
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    int last = TextScreen::kColumns;
    while (last > 0) {
      const auto character = screen.cell(row, last).character;
      if (character != ' ' && character != 0) break;
      --last;
    }
    for (int column = 1; column <= last; ++column) {
      appendCp437AsUtf8(text, screen.cell(row, column).character);
    }
    text += '\n';
  }
  return text;
}

TerminalPainter::TerminalPainter(TextScreen& screen, Clock& clock, PainterOptions options)
    : screen_(screen), clock_(clock), options_(options) {
  out_.reserve(32 * 1024);
  // A terminal that cannot take the escapes gets the plain-text dump.
  if (options_.terminal) options_.terminal = takeTerminal();
  screen_.setObserver(this);
}

TerminalPainter::~TerminalPainter() {
  finish();
}

// Reading the clock at every change would cost more than the changes
// themselves when they come fast (the counter panel after every line), so
// while frames are due too soon the clock is read at ever wider spacing, up to
// every kMaxChangesPerClockRead changes; a frame resets the spacing.
void TerminalPainter::screenChanged() {
  dirty_ = true;
  if (!options_.terminal || finished_) return;
  if (changesToSkip_ > 0) {
    --changesToSkip_;
    return;
  }
  if (painted_ && clock_.monotonicSeconds() - lastFrame_ < 1.0 / kFramesPerSecond) {
    clockReadSpacing_ = std::min(clockReadSpacing_ * 2, kMaxChangesPerClockRead);
    changesToSkip_ = clockReadSpacing_ - 1;
    return;
  }
  paint(false);
}

void TerminalPainter::bell() {
  if (!options_.terminal || finished_) return;
  paint(true);
}

void TerminalPainter::flush() {
  if (!options_.terminal || finished_ || !dirty_) return;
  paint(false);
}

void TerminalPainter::finish() {
  if (finished_) return;
  finished_ = true;
  screen_.setObserver(nullptr);
  out_.clear();
  if (options_.terminal) {
    if (dirty_) appendFrame();
    out_ += kRestoreSequence.substr(1);  // nothing half-written to cancel here
  } else {
    out_ = screenAsText(screen_);
  }
  writeOut();
  if (options_.terminal) releaseTerminal();
}

void TerminalPainter::paint(bool ringBell) {
  out_.clear();
  if (dirty_) appendFrame();
  if (ringBell) out_ += '\a';
  writeOut();
  lastFrame_ = clock_.monotonicSeconds();
  clockReadSpacing_ = 1;
  changesToSkip_ = 0;
}

void TerminalPainter::appendFrame() {
  const bool everything = !painted_;
  if (everything) {
    out_ += "\x1b[0m\x1b[H\x1b[2J";
    shownAttribute_ = -1;
  }
  // Hidden while painting, so it does not flicker across the screen.
  if (shownCursorVisible_) {
    out_ += "\x1b[?25l";
    shownCursorVisible_ = false;
  }
  int nextRow = 0;  // where the terminal's cursor stands after the last glyph
  int nextColumn = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const TextScreen::Cell& cell = screen_.cell(row, column);
      TextScreen::Cell& shown = shown_[row - 1][column - 1];
      if (!everything && cell == shown) continue;
      // After column 80 the terminal waits to wrap: always position anew.
      if (row != nextRow || column != nextColumn) appendCursorPosition(row, column);
      appendAttribute(cell.attribute);
      appendGlyph(cell.character);
      shown = cell;
      nextRow = row;
      nextColumn = column + 1;
    }
  }
  if (screen_.cursorVisible()) {
    appendCursorPosition(screen_.cursorRow(), screen_.cursorColumn());
    out_ += "\x1b[?25h";
    shownCursorVisible_ = true;
  }
  painted_ = true;
  dirty_ = false;
}

void TerminalPainter::appendCursorPosition(int row, int column) {
  out_ += "\x1b[";
  appendNumber(out_, row);
  out_ += ';';
  appendNumber(out_, column);
  out_ += 'H';
}

// Bright foregrounds (8-15) use the bright ANSI colours; the blink bit of the
// attribute is never shown as blinking.
void TerminalPainter::appendAttribute(std::uint8_t attribute) {
  if (!options_.colour) return;
  const int colours = attribute & 0x7F;
  if (colours == shownAttribute_) return;
  shownAttribute_ = colours;
  const int foreground = colours & 0x0F;
  const int background = colours >> 4;
  out_ += "\x1b[";
  appendNumber(out_, (foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
  out_ += ';';
  appendNumber(out_, 40 + kAnsiColour[background]);
  out_ += 'm';
}

void TerminalPainter::appendGlyph(std::uint8_t character) {
  if (options_.utf8) {
    appendCp437AsUtf8(out_, character);
  } else if (character == 0) {
    out_ += ' ';
  } else if (character < 32 || character == 127) {
    out_ += '?';  // a raw control byte would steer the terminal instead of showing
  } else {
    out_ += static_cast<char>(character);
  }
}

}  // namespace tessarv::platform
