#include "platform/terminal_painter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"

namespace tessarv::platform {
namespace {

// A temporary file standing in for the terminal; take() gives what was
// written since the last take().
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {}
  ~CapturedOutput() { std::fclose(file_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  int fd() const { return fileno(file_); }
  std::string take() {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = pread(fd(), buffer, sizeof buffer, offset_)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      offset_ += got;
    }
    return text;
  }

 private:
  std::FILE* file_;
  off_t offset_ = 0;
};

PainterOptions terminalOptions(int fd, bool utf8 = true, bool colour = true) {
  PainterOptions options;
  options.fd = fd;
  options.terminal = true;
  options.utf8 = utf8;
  options.colour = colour;
  return options;
}

class PainterTest : public ::testing::Test {
 protected:
  // A painter on a terminal that has shown its first frame of the blank
  // screen; the cursor is hidden so frames hold only cells.
  void startTerminal(bool utf8 = true, bool colour = true) {
    screen.setCursorVisible(false);
    painter.emplace(screen, clock, terminalOptions(out.fd(), utf8, colour));
    painter->flush();
    out.take();
  }
  // Lets the frame interval pass, so the next change paints at once.
  void nextFrameTime() { clock.advance(1.0); }

  testing::FakeClock clock;
  TextScreen screen;
  CapturedOutput out;
  std::optional<TerminalPainter> painter;
};

TEST_F(PainterTest, FirstFrameClearsAndPaintsEveryCell) {
  screen.setCursorVisible(false);
  screen.putCell(1, 1, 'A', 0x1E);
  TerminalPainter p(screen, clock, terminalOptions(out.fd()));
  p.flush();
  const std::string frame = out.take();
  ASSERT_EQ(frame.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1H\x1b[93;44mA\x1b[37;40m ", 0), 0u)
      << frame;
  // 2000 glyphs; the terminal is positioned once per row, after column 80.
  std::size_t positions = 0;
  for (std::size_t at = frame.find("H"); at != std::string::npos; at = frame.find("H", at + 1)) {
    ++positions;
  }
  EXPECT_EQ(positions, 1u + 25u);  // the home of the clear, then one per row
}

TEST_F(PainterTest, PaintsOnlyChangedCells) {
  startTerminal();
  nextFrameTime();
  screen.putCell(3, 5, 'A', 0x1E);
  EXPECT_EQ(out.take(), "\x1b[3;5H\x1b[93;44mA");
  nextFrameTime();
  screen.putCell(3, 6, 'B', 0x1E);  // same colours: no colour escape again
  EXPECT_EQ(out.take(), "\x1b[3;6HB");
  nextFrameTime();
  screen.putCell(3, 6, 'B', 0x1E);  // no change on the screen: nothing to paint
  EXPECT_EQ(out.take(), "");
}

TEST_F(PainterTest, RunsOfCellsNeedOnePositionAndTheNextRowItsOwn) {
  startTerminal();
  screen.setWindow(1, 25);
  screen.setColors(7, 0);
  screen.moveCursor(4, 79);
  screen.write("wx");  // 79 and 80; the cursor moves on to row 5
  screen.write("yz");
  painter->flush();
  // The first frame ended in light grey on black: no colour escape needed.
  EXPECT_EQ(out.take(), "\x1b[4;79Hwx\x1b[5;1Hyz");
}

TEST_F(PainterTest, MapsDosColoursOntoAnsiColoursWithoutBlinking) {
  struct Case {
    std::uint8_t attribute;
    const char* escape;
  };
  const Case cases[] = {
      {0x07, "\x1b[37;40m"},  // light grey on black
      {0x10, "\x1b[30;44m"},  // black on blue
      {0x4F, "\x1b[97;41m"},  // bright white on red
      {0x4E, "\x1b[93;41m"},  // yellow on red (the error window's 78)
      {0x3F, "\x1b[97;46m"},  // bright white on cyan
      {0x1A, "\x1b[92;44m"},  // light green on blue
      {0x4B, "\x1b[96;41m"},  // light cyan on red
      {0x62, "\x1b[32;43m"},  // green on brown
      {0x58, "\x1b[90;45m"},  // dark grey on magenta
      {0xCF, "\x1b[97;41m"},  // blink bit: shown as bright white on red, steady
      {0x00, "\x1b[30;40m"},
  };
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, ' ', 0x70);
  out.take();
  for (const Case& c : cases) {
    nextFrameTime();
    screen.putCell(1, 1, 'x', c.attribute);
    EXPECT_EQ(out.take(), std::string("\x1b[1;1H") + c.escape + "x") << int(c.attribute);
    nextFrameTime();
    screen.putCell(1, 1, ' ', 0x70);
    out.take();
  }
}

TEST_F(PainterTest, ShowsCodePage437AsUtf8OrAsRawBytes) {
  struct Case {
    std::uint8_t character;
    std::string utf8;
    std::string raw;
  };
  const Case cases[] = {
      {'A', "A", "A"},
      {205, "\xE2\x95\x90", "\xCD"},  // double line
      {177, "\xE2\x96\x92", "\xB1"},  // shadow
      {196, "\xE2\x94\x80", "\xC4"},  // rule line
      {130, "\xC3\xA9", "\x82"},      // e acute
      {7, "\xE2\x80\xA2", "?"},       // a picture, never a control
      {27, "\xE2\x86\x90", "?"},
      {127, "\xE2\x8C\x82", "?"},
      {0, " ", " "},
  };
  for (const bool utf8 : {true, false}) {
    screen.putCell(1, 1, ' ', 0x07);
    painter.reset();
    startTerminal(utf8);
    for (const Case& c : cases) {
      nextFrameTime();
      screen.putCell(2, 2, c.character, 0x07);
      EXPECT_EQ(out.take(), "\x1b[2;2H" + (utf8 ? c.utf8 : c.raw))
          << int(c.character) << (utf8 ? " utf8" : " raw");
      nextFrameTime();
      screen.putCell(2, 2, '.', 0x07);
      out.take();
    }
    painter->finish();
    out.take();
  }
}

TEST_F(PainterTest, NoColourMeansNoColourEscapes) {
  screen.setCursorVisible(false);
  screen.putCell(1, 1, 'A', 0x4F);
  TerminalPainter p(screen, clock, terminalOptions(out.fd(), true, false));
  p.flush();
  clock.advance(1);
  screen.putCell(2, 1, 'B', 0x1E);
  p.finish();
  const std::string output = out.take();
  std::size_t sgr = 0;
  for (std::size_t at = output.find("m"); at != std::string::npos; at = output.find("m", at + 1)) {
    ++sgr;
  }
  // Only the resets at the start and at the end.
  EXPECT_EQ(sgr, 2u) << output;
  EXPECT_NE(output.find("\x1b[2;1HB"), std::string::npos);
}

TEST_F(PainterTest, PaintsAtMostThirtyFramesASecond) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  EXPECT_NE(out.take(), "");
  clock.advance(0.01);
  screen.putCell(1, 2, 'b', 0x07);
  clock.advance(0.01);
  screen.putCell(1, 3, 'c', 0x07);
  EXPECT_EQ(out.take(), "");  // too soon after the last frame
  clock.advance(0.02);
  screen.putCell(1, 4, 'd', 0x07);
  EXPECT_EQ(out.take(), "\x1b[1;2Hbcd");
}

TEST_F(PainterTest, FastChangesAreStillPaintedSoonAfterTheFrameTime) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  out.take();
  for (int i = 0; i < 10000; ++i)
    screen.putCell(1, 2, static_cast<std::uint8_t>('0' + i % 10), 0x07);
  EXPECT_EQ(out.take(), "");
  clock.advance(0.04);
  for (int i = 0; i < TerminalPainter::kMaxChangesPerClockRead; ++i) {
    screen.putCell(1, 3, static_cast<std::uint8_t>('0' + i % 10), 0x07);
  }
  EXPECT_NE(out.take(), "");
}

TEST_F(PainterTest, FlushPaintsWhatWaited) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  out.take();
  screen.putCell(1, 2, 'b', 0x07);
  EXPECT_EQ(out.take(), "");
  painter->flush();
  EXPECT_EQ(out.take(), "\x1b[1;2Hb");
  painter->flush();
  EXPECT_EQ(out.take(), "");
}

TEST_F(PainterTest, VisibleCursorIsPlacedWhereTheModelHasIt) {
  startTerminal();
  screen.setCursorVisible(true);
  screen.moveCursor(7, 12);
  painter->flush();
  EXPECT_EQ(out.take(), "\x1b[7;12H\x1b[?25h");
  nextFrameTime();
  screen.write("x");
  EXPECT_EQ(out.take(), "\x1b[?25l\x1b[7;12Hx\x1b[7;13H\x1b[?25h");
  nextFrameTime();
  screen.setCursorVisible(false);
  EXPECT_EQ(out.take(), "\x1b[?25l");
}

TEST_F(PainterTest, BellRingsAfterThePendingChanges) {
  startTerminal();
  nextFrameTime();
  screen.putCell(1, 1, 'a', 0x07);
  out.take();
  screen.putCell(1, 2, 'b', 0x07);
  screen.beep();
  EXPECT_EQ(out.take(), "\x1b[1;2Hb\a");
}

TEST_F(PainterTest, FinishLeavesTheTerminalSaneBelowTheScreen) {
  startTerminal();
  screen.putCell(25, 80, 'z', 0x07);
  painter->finish();
  EXPECT_EQ(out.take(), "\x1b[25;80Hz\x1b[0m\x1b[?25h\x1b[25;1H\n");
  screen.putCell(1, 1, 'q', 0x07);  // after the end nothing is painted
  painter->flush();
  painter->finish();
  painter.reset();
  EXPECT_EQ(out.take(), "");
}

TEST_F(PainterTest, WithoutATerminalWritesOnlyThePlainScreenAtTheEnd) {
  PainterOptions options;
  options.fd = out.fd();
  options.terminal = false;
  {
    TerminalPainter p(screen, clock, options);
    screen.write("Hello \xC4\xC4");
    clock.advance(5);
    screen.beep();
    screen.moveCursor(3, 1);
    screen.write("x");
    p.flush();
    EXPECT_EQ(out.take(), "");
  }  // finished by its end
  std::string expected = "Hello \xE2\x94\x80\xE2\x94\x80\n\nx\n";
  for (int row = 4; row <= 25; ++row) expected += "\n";
  EXPECT_EQ(out.take(), expected);
}

TEST(ScreenAsTextTest, TwentyFiveLinesWithoutTrailingBlanks) {
  TextScreen screen;
  screen.setWindow(1, 25);
  screen.moveCursor(1, 1);
  screen.write("  lead and trail  ");
  screen.putCell(2, 80, 186, 0x4F);
  screen.putCell(3, 1, 0, 0x07);
  screen.putCell(3, 2, 'y', 0x07);
  screen.putCell(3, 3, 0, 0x07);
  screen.putCell(25, 1, 255, 0x07);  // no-break space is a glyph, not a blank
  const std::string text = screenAsText(screen);
  std::string expected = "  lead and trail\n" + std::string(79, ' ') + "\xE2\x95\x91\n" + " y\n";
  for (int row = 4; row <= 24; ++row) expected += "\n";
  expected += "\xC2\xA0\n";
  EXPECT_EQ(text, expected);
}

// Sets environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
  }
  ~EnvironmentGuard() {
    for (const auto& s : saved_) {
      if (s.present) {
        setenv(s.name.c_str(), s.value.c_str(), 1);
      } else {
        unsetenv(s.name.c_str());
      }
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  struct Saved {
    std::string name;
    bool present;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(DetectPainterOptionsTest, ReadsLocaleCharsetNoColourAndTerminal) {
  EnvironmentGuard guard({"LC_ALL", "LC_CTYPE", "LANG", "NO_COLOR"});
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", nullptr, nullptr, true},
      {"C", nullptr, "C.UTF-8", false},     // LC_ALL wins
      {nullptr, "C.UTF-8", "C", true},      // then LC_CTYPE
      {nullptr, nullptr, "C.UTF-8", true},  // then LANG
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "xx_YY.utf8", true},  // not installed: its name decides
      {nullptr, nullptr, "xx_YY.ISO-8859-1", false},
  };
  const std::string localeBefore = std::setlocale(LC_CTYPE, nullptr);
  CapturedOutput file;
  for (const Case& c : cases) {
    auto set = [](const char* name, const char* value) {
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    set("LC_ALL", c.lcAll);
    set("LC_CTYPE", c.lcCtype);
    set("LANG", c.lang);
    unsetenv("NO_COLOR");
    const PainterOptions options = detectPainterOptions(file.fd());
    EXPECT_EQ(options.utf8, c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
    EXPECT_FALSE(options.terminal);
    EXPECT_TRUE(options.colour);
    EXPECT_EQ(options.fd, file.fd());
  }
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), localeBefore);

  setenv("NO_COLOR", "1", 1);
  EXPECT_FALSE(detectPainterOptions(file.fd()).colour);
  setenv("NO_COLOR", "", 1);  // empty counts as not set
  EXPECT_TRUE(detectPainterOptions(file.fd()).colour);
}

// Runs `body` with standard output sent to `fd`, and puts it back.
template <typename Body>
void withStandardOutput(int fd, Body body) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_GE(dup2(fd, STDOUT_FILENO), 0);
  body();
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

TEST(EmergencyRestoreTest, WritesTheResetToATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal available";
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(slave, &settings), 0);
  cfmakeraw(&settings);  // bytes through unchanged
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);

  withStandardOutput(slave, [] { TerminalPainter::emergencyRestore(); });

  char buffer[128];
  const ssize_t got = read(master, buffer, sizeof buffer);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "\x18\x1b[0m\x1b[?25h\x1b[25;1H\n");
  close(slave);
  close(master);
}

TEST(EmergencyRestoreTest, LeavesAFileAlone) {
  CapturedOutput file;
  withStandardOutput(file.fd(), [] { TerminalPainter::emergencyRestore(); });
  EXPECT_EQ(file.take(), "");
}

}  // namespace
}  // namespace tessarv::platform
