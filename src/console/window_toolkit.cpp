#include "console/window_toolkit.h"

#include <cstdint>
#include <string>

#include "platform/interrupt_signal.h"

namespace tessarv::console {

using platform::Clock;
using platform::pendingStop;
using platform::StopKind;

namespace {

struct BorderCharacters {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  std::uint8_t captionLeft, captionRight;
};

// Code page 437 line characters.
constexpr BorderCharacters kDoubleBorder{201, 187, 200, 188, 205, 186, 181, 198};
constexpr BorderCharacters kDoubleTopSingleSideBorder{213, 184, 212, 190, 205, 179, 181, 198};
// Styles the program never asks for get a frame of blanks.
constexpr BorderCharacters kBlankBorder{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

const BorderCharacters& borderFor(int style) {
  switch (style) {
    case 2:
      return kDoubleBorder;
    case 3:
      return kDoubleTopSingleSideBorder;
    default:
      return kBlankBorder;
  }
}

constexpr std::uint8_t kShadowCharacter = 177;
constexpr std::uint8_t kShadowAttribute = 0;

// left + (columns - length) / 2, rounded to the nearest column with a half
// going to the even neighbour.
int centredColumn(int left, int columns, int length) {
  const int twice = 2 * left + columns - length;
  if (twice % 2 == 0) return twice / 2;
  const int below = (twice - 1) / 2;
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace

void drawWindow(TextScreen& screen, int topRow, int leftColumn, int rows, int columns,
                int foreground, int background, int borderStyle, int& shadowStyle,
                std::string_view caption, int captionPosition) {
  const int bottomRow = topRow + rows - 1;
  const int rightColumn = leftColumn + columns - 1;
  if (topRow < 1 || leftColumn < 1 || rightColumn > TextScreen::kColumns ||
      bottomRow > TextScreen::kRows) {
    return;
  }
  // A frame needs two corners each way; anything smaller is not drawn either.
  if (rows < 2 || columns < 2) return;

  // The foreground is added as it is: 16 to 31 carry into the background.
  const int backgroundColour = ((background % 8) + 8) % 8;
  const auto attribute = static_cast<std::uint8_t>(backgroundColour * 16 + foreground);
  const BorderCharacters& border = borderFor(borderStyle);

  auto horizontalEdge = [&](int row, std::uint8_t left, std::uint8_t right) {
    screen.putCell(row, leftColumn, left, attribute);
    for (int column = leftColumn + 1; column < rightColumn; ++column) {
      screen.putCell(row, column, border.horizontal, attribute);
    }
    screen.putCell(row, rightColumn, right, attribute);
  };
  horizontalEdge(topRow, border.topLeft, border.topRight);
  for (int row = topRow + 1; row < bottomRow; ++row) {
    screen.putCell(row, leftColumn, border.vertical, attribute);
    for (int column = leftColumn + 1; column < rightColumn; ++column) {
      screen.putCell(row, column, ' ', attribute);
    }
    screen.putCell(row, rightColumn, border.vertical, attribute);
  }
  horizontalEdge(bottomRow, border.bottomLeft, border.bottomRight);

  if (shadowStyle == 2) {
    if (topRow + rows > TextScreen::kRows || leftColumn + columns + 2 > TextScreen::kColumns) {
      shadowStyle = 0;
    } else {
      for (int row = topRow + 1; row <= bottomRow; ++row) {
        screen.putCell(row, rightColumn + 1, kShadowCharacter, kShadowAttribute);
        screen.putCell(row, rightColumn + 2, kShadowCharacter, kShadowAttribute);
      }
      for (int column = leftColumn + 2; column <= rightColumn + 2; ++column) {
        screen.putCell(bottomRow + 1, column, kShadowCharacter, kShadowAttribute);
      }
    }
  }

  if (captionPosition == 2 && !caption.empty() &&
      static_cast<long>(caption.size()) + 4 < static_cast<long>(columns)) {
    std::string text;
    text.reserve(caption.size() + 4);
    text += static_cast<char>(border.captionLeft);
    text += ' ';
    text += caption;
    text += ' ';
    text += static_cast<char>(border.captionRight);
    int column = centredColumn(leftColumn, columns, static_cast<int>(text.size()));
    for (const char c : text)
      screen.putCell(topRow, column++, static_cast<std::uint8_t>(c), attribute);
  }
}

void timedWait(Clock& clock, float seconds, int mode) {
  // Mode 1 is the only one in use; with no keyboard to read, every mode waits
  // out its time the same way.
  (void)mode;
  constexpr double kStep = 0.01;
  const double limit = seconds;
  const double start = clock.monotonicSeconds();
  // A stop signal ends the wait at once; the run stops right after it.
  while (clock.monotonicSeconds() - start <= limit && pendingStop() == StopKind::None) {
    clock.sleepFor(kStep);
  }
}

}  // namespace tessarv::console
