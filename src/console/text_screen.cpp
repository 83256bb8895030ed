#include "console/text_screen.h"

#include <algorithm>

namespace tessarv::console {

namespace {

int clampRow(int row) {
  return std::clamp(row, 1, TextScreen::kRows);
}
int clampColumn(int column) {
  return std::clamp(column, 1, TextScreen::kColumns);
}

}  // namespace

TextScreen::TextScreen() = default;

void TextScreen::setWindow(int topRow, int bottomRow) {
  topRow = clampRow(topRow);
  bottomRow = clampRow(bottomRow);
  if (topRow > bottomRow) return;  // an empty window is no window: keep the old one
  windowTop_ = topRow;
  windowBottom_ = bottomRow;
  cursorRow_ = topRow;
  cursorColumn_ = 1;
  notifyCursor();
}

void TextScreen::setColors(int foreground, int background) {
  setForeground(foreground);
  setBackground(background);
}

void TextScreen::setForeground(int foreground) {
  foreground_ = foreground & 0x0F;
}

void TextScreen::setBackground(int background) {
  background_ = background & 0x07;
}

std::uint8_t TextScreen::currentAttribute() const {
  return static_cast<std::uint8_t>(background_ * 16 + foreground_);
}

void TextScreen::moveCursor(int row, int column) {
  cursorRow_ = clampRow(row);
  cursorColumn_ = clampColumn(column);
  notifyCursor();
}

void TextScreen::setCursorVisible(bool visible) {
  if (cursorVisible_ == visible) return;
  cursorVisible_ = visible;
  notify();
}

void TextScreen::write(std::string_view text) {
  if (text.empty()) return;
  const auto room = static_cast<std::size_t>(kColumns - cursorColumn_ + 1);
  if (text.size() > room && cursorColumn_ != 1) advanceRow();
  for (const char c : text) putCharacter(static_cast<std::uint8_t>(c));
  notify();
}

void TextScreen::endLine() {
  advanceRow();
  notify();  // it may have scrolled
}

void TextScreen::clearWindow() {
  const Cell blank{' ', currentAttribute()};
  for (int row = windowTop_; row <= windowBottom_; ++row) cells_[row - 1].fill(blank);
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
  notify();
}

void TextScreen::putCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  cells_[row - 1][column - 1] = Cell{character, attribute};
  notify();
}

const TextScreen::Cell& TextScreen::cell(int row, int column) const {
  return cells_[clampRow(row) - 1][clampColumn(column) - 1];
}

void TextScreen::beep() {
  if (observer_ != nullptr) observer_->bell();
}

std::string TextScreen::rowText(int row) const {
  std::string text(kColumns, ' ');
  const auto& cells = cells_[clampRow(row) - 1];
  for (int column = 0; column < kColumns; ++column)
    text[column] = static_cast<char>(cells[column].character);
  return text;
}

void TextScreen::startProgressArea(std::string_view description) {
  ++progress_.areasStarted;
  progress_.areaDescription.assign(description);
  progress_.lineNumber = 0;
  notify();
}

void TextScreen::startProgressPass() {
  progress_.lineNumber = 0;
  notify();
}

void TextScreen::countProgressLine() {
  ++progress_.lineNumber;
  notify();
}

void TextScreen::setProgressCounters(float listedAll, float listedNew) {
  if (progress_.listedAll == listedAll && progress_.listedNew == listedNew) return;
  progress_.listedAll = listedAll;
  progress_.listedNew = listedNew;
  notify();
}

void TextScreen::putCharacter(std::uint8_t character) {
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{character, currentAttribute()};
  if (++cursorColumn_ > kColumns) advanceRow();  // the cursor never rests past column 80
}

// Column 1 of the next row. On the window's last row the window scrolls and
// the cursor stays there. A cursor that was put below the window (moving the
// cursor is free of the window) is treated as standing on that last row: the
// window scrolls and the cursor comes back onto its last row, so output never
// runs off the bottom of the screen. Above the window the cursor just moves
// down.
void TextScreen::advanceRow() {
  cursorColumn_ = 1;
  if (cursorRow_ >= windowBottom_) {
    scrollWindow();
    cursorRow_ = windowBottom_;
  } else {
    ++cursorRow_;
  }
}

void TextScreen::scrollWindow() {
  for (int row = windowTop_; row < windowBottom_; ++row) cells_[row - 1] = cells_[row];
  cells_[windowBottom_ - 1].fill(Cell{' ', currentAttribute()});
}

void TextScreen::notify() {
  if (updating_) {
    changedWhileUpdating_ = true;
    return;
  }
  if (observer_ != nullptr) observer_->screenChanged();
}

bool TextScreen::bringUpToDate() {
  if (!heldBack_ || updating_) return false;
  updating_ = true;
  changedWhileUpdating_ = false;
  struct Done {
    bool& updating;
    ~Done() { updating = false; }
  } done{updating_};
  heldBack_();
  return changedWhileUpdating_;
}

// A hidden cursor's place shows nowhere, so its moves are not worth a repaint.
void TextScreen::notifyCursor() {
  if (cursorVisible_) notify();
}

}  // namespace tessarv::console
