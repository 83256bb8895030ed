// The counter panel rewritten many times, as the scan does after every line,
// with the real painter on whatever standard output is: a terminal (painted
// as it goes) or a file (written once at the end). bench/run.sh runs it both
// ways and prints the ratio.
//   painter_bench [iterations] [--report FILE] [--no-painter]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/terminal_painter.h"
#include "core/run_state.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "screen/run_screen.h"
#include "screen/status_panel.h"
#include "screen/title_screen.h"

using namespace tessarv;

int main(int argc, char** argv) {
  long iterations = 100000;
  const char* reportPath = nullptr;
  bool withPainter = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
      reportPath = argv[++i];
    } else if (std::strcmp(argv[i], "--no-painter") == 0) {
      withPainter = false;
    } else {
      iterations = std::strtol(argv[i], nullptr, 10);
    }
  }

  platform::SystemClock clock;
  console::TextScreen screen;
  const std::unique_ptr<platform::Terminal> terminal = platform::openStandardOutput();
  std::unique_ptr<console::TerminalPainter> painter;
  if (withPainter) {
    painter = std::make_unique<console::TerminalPainter>(screen, clock, *terminal,
                                                         console::painterOptionsFor(*terminal));
  }
  core::ListConfig config;
  config.areaHeaderTemplate = "<Default>";
  core::RunCounters counters;

  screen::prepareScreen(screen);
  screen::showTitleScreen(screen, config);
  screen::writeColumnLabels(screen);
  // The fixed screen is set-up, not part of what is measured.
  if (painter) painter->flush();

  const double start = clock.monotonicSeconds();
  for (long i = 1; i <= iterations; ++i) {
    counters.listedAll = static_cast<float>(i);
    counters.listedNew = static_cast<float>(i / 3);
    counters.missingFiles = static_cast<float>(i / 7);
    screen::refreshCounters(screen, counters);
  }
  const double loopEnd = clock.monotonicSeconds();
  screen::finishScreen(screen);
  if (painter) painter->finish();
  const double end = clock.monotonicSeconds();

  const char* mode = !withPainter ? "model" : terminal->isTerminal() ? "terminal" : "file";
  char report[256];
  std::snprintf(report, sizeof report, "%s iterations=%ld loop=%.6f finish=%.6f total=%.6f\n", mode,
                iterations, loopEnd - start, end - loopEnd, end - start);
  if (reportPath != nullptr) {
    std::FILE* file = std::fopen(reportPath, "a");
    if (file == nullptr) return 1;
    std::fputs(report, file);
    std::fclose(file);
  } else {
    std::fputs(report, stderr);
  }
  return 0;
}
