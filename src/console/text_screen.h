// The 80x25 colour text screen as the program draws it. This model is the
// truth; a painter (terminal_painter.h) shows it on the host's terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/run_progress.h"

namespace tessarv::console {

// Told about every change that shows (cells, cursor visibility, moves of a
// visible cursor, the run's progress; not colour or window settings), so a
// painter can repaint lazily.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  virtual void screenChanged() = 0;
  virtual void bell() = 0;
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;  // background * 16 + foreground
    bool operator==(const Cell&) const = default;
  };

  TextScreen();

  void setObserver(ScreenObserver* observer) { observer_ = observer; }

  // Text window: a range of whole rows. Setting it puts the cursor on its
  // top row, column 1.
  void setWindow(int topRow, int bottomRow);
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }

  void setColors(int foreground, int background);
  void setForeground(int foreground);
  void setBackground(int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t currentAttribute() const;

  // Absolute screen position, 1-based; never scrolls.
  void moveCursor(int row, int column);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Writes a text at the cursor in the current colours without ending the
  // line. A text longer than the room left on the row starts on column 1 of
  // the next row, unless the cursor already stands in column 1. Writing into
  // column 80 moves the cursor at once to column 1 of the next row (scrolling
  // as endLine does); an empty text writes and moves nothing.
  void write(std::string_view text);
  // Ends the line: cursor to column 1 of the next row, scrolling the window
  // up by one row when the cursor is on its last row (or below the window).
  void endLine();
  void writeLine(std::string_view text) {
    write(text);
    endLine();
  }
  // Blanks the window in the current colours; cursor to its top row, column 1.
  void clearWindow();

  // Direct cell access for the window toolkit: no cursor, colour or window
  // change.
  void putCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  const Cell& cell(int row, int column) const;

  // The console bell.
  void beep();

  // The characters of one row, without their attributes.
  std::string rowText(int row) const;

  // The run's progress beside the cells, for a terminal that cannot show
  // them. Starting an area sets its line number back to 0, and so does
  // starting a pass over its FILES.BBS.
  void startProgressArea(std::string_view description);
  void startProgressPass();
  void countProgressLine();
  void setProgressCounters(float listedAll, float listedNew);

  // Writes that a caller holds back until they would show, so that figures
  // changing after every line cost nothing while no frame is painted:
  // `writer` brings the screen up to date and is run by bringUpToDate()
  // until it is replaced or cleared (an empty function).
  void holdBack(std::function<void()> writer) { heldBack_ = std::move(writer); }
  // Runs the held-back writes, before a frame is painted; their changes are
  // told to no observer. True when they changed anything.
  bool bringUpToDate();
  const RunProgress& progress() const { return progress_; }

 private:
  void putCharacter(std::uint8_t character);
  void advanceRow();
  void scrollWindow();
  void notify();
  void notifyCursor();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int windowTop_ = 1;
  int windowBottom_ = 24;
  int foreground_ = 7;
  int background_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  RunProgress progress_;
  ScreenObserver* observer_ = nullptr;
  std::function<void()> heldBack_;
  bool updating_ = false;
  bool changedWhileUpdating_ = false;
};

}  // namespace tessarv::console
