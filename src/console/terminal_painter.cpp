#include "console/terminal_painter.h"

#include <algorithm>
#include <cstdlib>

#include "console/status_line.h"

namespace tessarv::console {

using platform::appendGlyph;
using platform::Charset;
using platform::charsetNamed;
using platform::Clock;
using platform::Terminal;
using platform::TerminalEvents;

namespace {

// DOS colour numbers (blue is 1, red 4) to ANSI ones (red is 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kClearScreen = "\x1b[0m\x1b[H\x1b[2J";

void appendNumber(std::string& out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

bool variableSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Row 1 is blank in every ordinary run; on a 24-row terminal it is left out
// only while that holds.
bool rowOneHoldsText(const TextScreen& screen) {
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    if (screen.cell(1, column).character != ' ') return true;
  }
  return false;
}

}  // namespace

PainterOptions painterOptionsFor(const Terminal& terminal) {
  PainterOptions options;
  std::optional<Charset> named;
  if (variableSet("TESSARV_CHARSET")) {
    const char* name = std::getenv("TESSARV_CHARSET");
    named = charsetNamed(name);
    if (!named) options.unknownCharset = name;
  }
  // Logs are read on UTF-8 systems, whatever the locale of the run.
  options.charset = named ? *named : terminal.isTerminal() ? terminal.hostCharset() : Charset::Utf8;
  options.colour = !variableSet("NO_COLOR");
  return options;
}

std::string screenAsText(const TextScreen& screen, Charset charset) {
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
      appendGlyph(text, screen.cell(row, column).character, charset);
    }
    text += '\n';
  }
  return text;
}

TerminalPainter::TerminalPainter(TextScreen& screen, Clock& clock, Terminal& terminal,
                                 PainterOptions options)
    : screen_(screen), clock_(clock), terminal_(terminal), options_(options) {
  painting_ = !options_.quiet && terminal_.isTerminal();
  if (painting_) {
    out_.reserve(32 * 1024);
    terminal_.claim(kResetSequence);
    size_ = terminal_.size();
  }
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
  if (!painting()) return;
  if (changesToSkip_ > 0) {
    --changesToSkip_;
    return;
  }
  const double interval =
      1.0 / (layout_ == Layout::StatusLine ? kStatusLinesPerSecond : kFramesPerSecond);
  if (!repaintAll_ && clock_.monotonicSeconds() - lastFrame_ < interval) {
    clockReadSpacing_ = std::min(clockReadSpacing_ * 2, kMaxChangesPerClockRead);
    changesToSkip_ = clockReadSpacing_ - 1;
    return;
  }
  paint(false);
}

void TerminalPainter::bell() {
  if (!painting()) return;
  paint(true);
}

void TerminalPainter::flush() {
  if (!painting()) return;
  followTerminal();
  if (!dirty_ && !repaintAll_) return;
  paint(false);
}

void TerminalPainter::finish() {
  if (finished_) return;
  finished_ = true;
  screen_.setObserver(nullptr);
  if (options_.quiet) return;
  if (screen_.bringUpToDate()) dirty_ = true;
  out_.clear();
  if (!painting_) {
    out_ = screenAsText(screen_, options_.charset);
    writeOut();
    return;
  }
  followTerminal();
  if (layout_ == Layout::StatusLine) {
    // A picture that a resize left behind goes first.
    out_ += repaintAll_ ? kClearScreen : "\r\x1b[K\x1b[0m";
    out_ += "\x1b[?25h";
    out_ += screenAsText(screen_, options_.charset);
  } else {
    if (dirty_ || repaintAll_) appendFrame();
    out_ += "\x1b[0m\x1b[?25h";
    appendCursorPosition(layout_ == Layout::Shifted ? 24 : 25, 1);
    out_ += '\n';
  }
  writeOut();
  terminal_.release();
}

void TerminalPainter::paint(bool ringBell) {
  if (screen_.bringUpToDate()) dirty_ = true;
  followTerminal();
  out_.clear();
  if (layout_ == Layout::StatusLine) {
    appendStatusLine();
  } else if (dirty_ || repaintAll_) {
    appendFrame();
  }
  if (ringBell) out_ += '\a';
  writeOut();
  lastFrame_ = clock_.monotonicSeconds();
  clockReadSpacing_ = 1;
  changesToSkip_ = 0;
}

// Takes in what happened to the terminal and what row 1 holds, and chooses
// the layout; a new layout, a resize and a return from a stop repaint all.
void TerminalPainter::followTerminal() {
  const TerminalEvents events = terminal_.takeEvents();
  if (events.resized) size_ = terminal_.size();
  if (events.resized || events.resumed) repaintAll_ = true;
  if (!rowOneUsed_ && rowOneHoldsText(screen_)) rowOneUsed_ = true;
  Layout wanted = Layout::Full;  // also when the terminal does not tell its size
  if (size_ && (size_->columns < TextScreen::kColumns || size_->rows < TextScreen::kRows)) {
    const bool shiftFits = size_->columns >= TextScreen::kColumns &&
                           size_->rows == TextScreen::kRows - 1 && !rowOneUsed_;
    wanted = shiftFits ? Layout::Shifted : Layout::StatusLine;
  }
  if (wanted != layout_) {
    layout_ = wanted;
    repaintAll_ = true;
  }
}

void TerminalPainter::appendFrame() {
  const bool everything = repaintAll_;
  if (everything) {
    out_ += kClearScreen;
    shownAttribute_ = -1;
    shownCursorVisible_ = true;  // not known: hidden again below
  }
  // Hidden while painting, so it does not flicker across the screen.
  if (shownCursorVisible_) {
    out_ += "\x1b[?25l";
    shownCursorVisible_ = false;
  }
  const int skipped = layout_ == Layout::Shifted ? 1 : 0;  // model rows above the terminal
  int nextRow = 0;  // where the terminal's cursor stands after the last glyph
  int nextColumn = 0;
  for (int row = 1 + skipped; row <= TextScreen::kRows; ++row) {
    const int shownRow = row - skipped;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const TextScreen::Cell& cell = screen_.cell(row, column);
      TextScreen::Cell& shown = shown_[row - 1][column - 1];
      if (!everything && cell == shown) continue;
      // After column 80 the terminal waits to wrap: always position anew.
      if (shownRow != nextRow || column != nextColumn) appendCursorPosition(shownRow, column);
      appendAttribute(cell.attribute);
      appendGlyph(out_, cell.character, options_.charset);
      shown = cell;
      nextRow = shownRow;
      nextColumn = column + 1;
    }
  }
  if (screen_.cursorVisible()) {
    appendCursorPosition(std::max(screen_.cursorRow() - skipped, 1), screen_.cursorColumn());
    out_ += "\x1b[?25h";
    shownCursorVisible_ = true;
  }
  repaintAll_ = false;
  dirty_ = false;
}

// The status line stands on row 1 of a cleared window, redrawn in place only
// when its text changed. The line is cleared before it is written: a line that
// fills the window leaves the cursor on its last column, where an erase would
// take the last glyph.
void TerminalPainter::appendStatusLine() {
  const int width = size_ ? size_->columns : TextScreen::kColumns;
  const std::string text = statusLineText(screen_.progress(), width, options_.charset);
  if (repaintAll_) {
    out_ += kClearScreen;
    out_ += "\x1b[?25l";
    shownAttribute_ = -1;
    shownCursorVisible_ = false;
    shownStatus_.clear();
  }
  if (repaintAll_ || text != shownStatus_) {
    out_ += "\r\x1b[K";
    out_ += text;
    shownStatus_ = text;
  }
  repaintAll_ = false;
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

void TerminalPainter::writeOut() {
  if (!outputBroken_ && !out_.empty() && !terminal_.write(out_)) outputBroken_ = true;
  out_.clear();
}

}  // namespace tessarv::console
