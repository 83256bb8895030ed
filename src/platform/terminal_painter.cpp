#include "platform/terminal_painter.h"

#include <langinfo.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/cp437.h"

namespace tessarv::platform {

namespace {

// DOS colour numbers (blue is 1, red 4) to ANSI ones (red is 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Cancels a half-written escape sequence, resets the attributes, shows the
// cursor and puts it on row 25, then one line further so that the shell's
// prompt comes below the screen.
constexpr std::string_view kRestoreSequence = "\x18\x1b[0m\x1b[?25h\x1b[25;1H\n";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool namesUtf8(std::string_view charset) {
  return equalsIgnoringCase(charset, "UTF-8") || equalsIgnoringCase(charset, "UTF8");
}

// The character set the locale environment asks for. When the C library
// knows the locale it answers; otherwise the variable's own text decides, so
// a UTF-8 terminal whose locale is not installed still gets UTF-8.
bool localeIsUtf8() {
  bool utf8 = false;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && namesUtf8(codeset);
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
  }
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view text(value);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    return namesUtf8(text.substr(dot + 1, text.find('@', dot) - dot - 1));
  }
  return false;
}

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

PainterOptions detectPainterOptions(int fd) {
  PainterOptions options;
  options.fd = fd;
  options.terminal = isatty(fd) == 1;
  options.utf8 = localeIsUtf8();
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || *noColour == '\0';
  return options;
}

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
}

void TerminalPainter::emergencyRestore() noexcept {
  termios settings{};
  if (tcgetattr(STDOUT_FILENO, &settings) != 0) return;  // not a terminal: leave files alone
  if (write(STDOUT_FILENO, kRestoreSequence.data(), kRestoreSequence.size()) < 0) return;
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

void TerminalPainter::writeOut() {
  if (outputBroken_ || out_.empty()) return;
  // A reader that went away (a closed pipe) must not end the program with
  // SIGPIPE; the output is simply given up.
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigset_t pendingBefore;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previousMask);
  sigpending(&pendingBefore);
  const char* data = out_.data();
  std::size_t left = out_.size();
  while (left > 0) {
    const ssize_t written = write(options_.fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE && sigismember(&pendingBefore, SIGPIPE) == 0) {
        const timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
      }
      outputBroken_ = true;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  out_.clear();
}

}  // namespace tessarv::platform
