#include "platform/windows/console_frames.h"

#include <cstdint>
#include <vector>

namespace tessarv::platform {

namespace {

// ANSI colour numbers back to the console's (blue is 1, red 4), the same
// swap both ways.
constexpr WORD kConsoleColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr WORD kPlainAttribute = 0x07;

// The frames are applied to a copy of the console's window, which is then
// written back in one call: the console (and Wine's, which passes every
// change on to its terminal) sees one change a frame instead of one a run.
struct Pen {
  ConsoleCalls& calls;
  HANDLE console;
  COORD& origin;
  CONSOLE_SCREEN_BUFFER_INFO info;
  COORD cursor;
  WORD attribute;
  std::vector<CHAR_INFO> cells;  // the window, row by row
  SHORT left, top, width, height;
  bool changed = false;
  // A glyph stood in the last column: the next one goes to the next line
  // first, as in a terminal, which waits to wrap.
  bool wrapPending = false;

  CHAR_INFO* cell(SHORT x, SHORT y) {
    if (x < left || y < top || x >= left + width || y >= top + height) return nullptr;
    return &cells[static_cast<std::size_t>((y - top) * width + (x - left))];
  }
};

bool isControl(char c) {
  return c == '\x1b' || c == '\x18' || c == '\a' || c == '\n' || c == '\r';
}

// The next code point of UTF-8 text, as UTF-16 (every glyph the painter
// writes lies in the basic plane).
wchar_t nextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > text.size()) length = text.size() - at;
  std::uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(at + i) & 0x3F);
  at += length;
  return value > 0xFFFF ? L'?' : static_cast<wchar_t>(value);
}

// Reads the console's window into the copy: at the start, and after the
// console scrolled, when the window shows other lines (or the same lines
// moved up) and the frames' row 1 is again the window's top row, as a
// terminal's is.
bool readWindow(Pen& pen) {
  if (!pen.calls.screenBufferInfo(pen.console, &pen.info)) return false;
  pen.cursor = pen.info.dwCursorPosition;
  pen.left = pen.info.srWindow.Left;
  pen.top = pen.info.srWindow.Top;
  pen.width = static_cast<SHORT>(pen.info.srWindow.Right - pen.left + 1);
  pen.height = static_cast<SHORT>(pen.info.srWindow.Bottom - pen.top + 1);
  pen.cells.resize(static_cast<std::size_t>(pen.width) * static_cast<std::size_t>(pen.height));
  SMALL_RECT window = pen.info.srWindow;
  return pen.calls.readOutput(pen.console, pen.cells.data(), COORD{pen.width, pen.height},
                              &window) != FALSE;
}

void writeBack(Pen& pen) {
  if (!pen.changed) return;
  SMALL_RECT region = pen.info.srWindow;
  pen.calls.writeOutput(pen.console, pen.cells.data(), COORD{pen.width, pen.height}, &region);
  pen.changed = false;
}

// To the start of the next line. The console moves there itself, scrolling
// at the bottom as a terminal does; what was drawn goes first, and after a
// scroll the window is read again.
bool nextLine(Pen& pen) {
  pen.wrapPending = false;
  const bool atBottom = pen.cursor.Y >= pen.top + pen.height - 1;
  writeBack(pen);
  pen.calls.setCursorPosition(pen.console, pen.cursor);
  pen.calls.writeText(pen.console, L"\n", 1);
  if (atBottom) {
    if (!readWindow(pen)) return false;
    pen.origin = COORD{pen.left, pen.top};
    return true;
  }
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (pen.calls.screenBufferInfo(pen.console, &now)) pen.cursor = now.dwCursorPosition;
  return true;
}

bool writeCells(Pen& pen, std::string_view text) {
  const SHORT lastColumn = static_cast<SHORT>(pen.left + pen.width - 1);
  for (std::size_t at = 0; at < text.size();) {
    const wchar_t character = nextCharacter(text, at);
    if (pen.wrapPending) {
      if (!nextLine(pen)) return false;
      pen.cursor.X = pen.left;
    }
    if (CHAR_INFO* cell = pen.cell(pen.cursor.X, pen.cursor.Y)) {
      cell->Char.UnicodeChar = character;
      cell->Attributes = pen.attribute;
      pen.changed = true;
    }
    if (pen.cursor.X < lastColumn) {
      ++pen.cursor.X;
    } else {
      pen.wrapPending = true;
    }
  }
  return true;
}

void clearWindow(Pen& pen) {
  for (CHAR_INFO& cell : pen.cells) {
    cell.Char.UnicodeChar = L' ';
    cell.Attributes = pen.attribute;
  }
  pen.changed = true;
}

void clearToEndOfLine(Pen& pen) {
  for (SHORT x = pen.cursor.X; x < pen.left + pen.width; ++x) {
    if (CHAR_INFO* cell = pen.cell(x, pen.cursor.Y)) {
      cell->Char.UnicodeChar = L' ';
      cell->Attributes = pen.attribute;
      pen.changed = true;
    }
  }
}

void setColours(Pen& pen, const std::vector<int>& parameters) {
  for (const int p : parameters) {
    if (p == 0) {
      pen.attribute = kPlainAttribute;
    } else if (p >= 30 && p <= 37) {
      pen.attribute = static_cast<WORD>((pen.attribute & 0xF0) | kConsoleColour[p - 30]);
    } else if (p >= 90 && p <= 97) {
      pen.attribute = static_cast<WORD>((pen.attribute & 0xF0) | 8 | kConsoleColour[p - 90]);
    } else if (p >= 40 && p <= 47) {
      pen.attribute = static_cast<WORD>((pen.attribute & 0x0F) | (kConsoleColour[p - 40] << 4));
    }
  }
}

void showCursor(Pen& pen, bool visible) {
  CONSOLE_CURSOR_INFO cursor{};
  if (!pen.calls.cursorInfo(pen.console, &cursor)) return;
  cursor.bVisible = visible;
  pen.calls.setCursorInfo(pen.console, &cursor);
}

// Reads one "ESC [ ... final" sequence from `at` and carries it out.
void applySequence(Pen& pen, std::string_view frames, std::size_t& at) {
  std::size_t i = at + 2;
  const bool private_ = i < frames.size() && frames[i] == '?';
  if (private_) ++i;
  std::vector<int> parameters;
  int value = -1;
  for (; i < frames.size(); ++i) {
    const char c = frames[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
    } else if (c == ';') {
      parameters.push_back(value < 0 ? 0 : value);
      value = -1;
    } else {
      break;
    }
  }
  if (value >= 0) parameters.push_back(value);
  const char final = i < frames.size() ? frames[i] : '\0';
  at = i + 1;
  const auto parameter = [&](std::size_t index) {
    return index < parameters.size() && parameters[index] > 0 ? parameters[index] : 1;
  };
  switch (final) {
    case 'H':
      pen.wrapPending = false;
      pen.cursor = COORD{static_cast<SHORT>(pen.origin.X + parameter(1) - 1),
                         static_cast<SHORT>(pen.origin.Y + parameter(0) - 1)};
      break;
    case 'J':
      clearWindow(pen);
      break;
    case 'K':
      clearToEndOfLine(pen);
      break;
    case 'm':
      setColours(pen, parameters.empty() ? std::vector<int>{0} : parameters);
      break;
    case 'l':
    case 'h':
      if (private_ && parameter(0) == 25) showCursor(pen, final == 'h');
      break;
    default:
      break;
  }
}

}  // namespace

bool showFramesThroughConsole(ConsoleCalls& calls, HANDLE console, std::string_view frames,
                              COORD& origin, WORD& colours) noexcept {
  Pen pen{calls, console, origin, {}, {}, colours, {}, 0, 0, 0, 0};
  if (!readWindow(pen)) return false;
  std::size_t at = 0;
  while (at < frames.size()) {
    const char c = frames[at];
    if (c == '\x1b' && at + 1 < frames.size() && frames[at + 1] == '[') {
      applySequence(pen, frames, at);
      continue;
    }
    if (!isControl(c)) {
      std::size_t end = at;
      while (end < frames.size() && !isControl(frames[end])) ++end;
      if (!writeCells(pen, frames.substr(at, end - at))) return false;
      at = end;
      continue;
    }
    ++at;
    if (c == '\r') {
      pen.cursor.X = pen.left;
      pen.wrapPending = false;
    } else if (c == '\a') {
      calls.writeText(console, L"\a", 1);
    } else if (c == '\n') {
      if (!nextLine(pen)) return false;
    }
  }
  writeBack(pen);
  calls.setCursorPosition(console, pen.cursor);
  colours = pen.attribute;
  return true;
}

}  // namespace tessarv::platform
