// Shows the title screen, the column labels, one progress line and the
// counter panel through the real painter, then ends the way a run does. The
// terminal session test drives it in tmux; it is also handy to look at.
//   tessarv_screen_demo [--missing-config]
#include <cstring>
#include <memory>

#include "console/terminal_painter.h"
#include "core/run_state.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "screen/missing_config_report.h"
#include "screen/run_screen.h"
#include "screen/status_panel.h"
#include "screen/title_screen.h"

using namespace tessarv;

int main(int argc, char** argv) {
  const bool missingConfig = argc > 1 && std::strcmp(argv[1], "--missing-config") == 0;

  platform::SystemClock clock;
  console::TextScreen screen;
  const std::unique_ptr<platform::Terminal> terminal = platform::openStandardOutput();
  console::TerminalPainter painter(screen, clock, *terminal, console::painterOptionsFor(*terminal));
  clock.setBeforeSleep([&painter] { painter.flush(); });
  core::ListConfig config;

  screen::prepareScreen(screen);
  if (missingConfig) {
    screen::reportMissingConfig(screen, clock);
    screen::showTitleScreen(screen, config);
  } else {
    config.areaHeaderTemplate = "<Default>";
    screen::showTitleScreen(screen, config);
    screen::writeColumnLabels(screen);
    screen.setWindow(10, 19);
    screen.setColors(14, 1);
    screen.moveCursor(10, 5);
    screen.write("Demo Area");
    screen.moveCursor(10, 45);
    screen.write(" 3 ");
    core::RunCounters counters;
    counters.listedAll = 12;
    counters.listedNew = 3;
    counters.missingFiles = 1;
    screen::refreshCounters(screen, counters);
  }
  screen::finishScreen(screen);
  painter.finish();
  return 0;
}
