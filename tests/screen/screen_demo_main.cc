// Shows the title screen, the column labels, one progress line and the
// counter panel through the real painter, then ends the way a run does. The
// terminal session test drives it in tmux; it is also handy to look at.
//   tessarv_screen_demo [--missing-config]
#include <unistd.h>

#include <cstring>

#include "platform/system_clock.h"
#include "platform/terminal_painter.h"
#include "platform/window_toolkit.h"
#include "run/run_state.h"
#include "screen/run_screen.h"
#include "screen/status_panel.h"
#include "screen/title_screen.h"
#include "support/no_files.h"

using namespace tessarv;

int main(int argc, char** argv) {
  const bool missingConfig = argc > 1 && std::strcmp(argv[1], "--missing-config") == 0;

  testing::NoFiles files;
  platform::SystemClock clock;
  platform::TextScreen screen;
  platform::TerminalPainter painter(screen, clock, platform::detectPainterOptions(STDOUT_FILENO));
  clock.setBeforeSleep([&painter] { painter.flush(); });
  run::Run run{run::Host{files, clock, screen}};

  screen::prepareScreen(run);
  if (missingConfig) {
    screen.beep();
    int shadowStyle = 0;
    platform::drawWindow(screen, 6, 15, 14, 50, 30, 3, 2, shadowStyle, "E R R O R", 2);
    screen.setColors(15, 0);
    screen.moveCursor(10, 22);
    screen.setCursorVisible(false);
    screen.writeLine("There is no Configuration available");
    platform::timedWait(clock, 0.2f, 1);
    screen::showTitleScreen(run);
  } else {
    run.config.areaHeaderTemplate = "<Default>";
    screen::showTitleScreen(run);
    screen::writeColumnLabels(run);
    screen.setWindow(10, 19);
    screen.setColors(14, 1);
    screen.moveCursor(10, 5);
    screen.write("Demo Area");
    screen.moveCursor(10, 45);
    screen.write(" 3 ");
    run.counters.listedAll = 12;
    run.counters.listedNew = 3;
    run.counters.missingFiles = 1;
    screen::refreshCounters(run);
  }
  screen::finishScreen(run);
  painter.finish();
  return 0;
}
