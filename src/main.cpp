// tessarv: builds ALLFILES.LST and NEWFILES.LST in the current directory.
#include <cstdio>
#include <memory>
#include <new>

#include "platform/interrupt_signal.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal.h"
#include "platform/terminal_painter.h"
#include "platform/text_screen.h"
#include "run/program_run.h"

int main() try {
  using namespace tessarv;
  // Ctrl-C, SIGTERM and SIGHUP stop the run at its next safe point, so the lists are
  // closed with whole lines and the terminal is left sane.
  platform::installInterruptHandlers();
  platform::PosixFileSystem files(platform::PosixFileSystem::driveMapFromEnvironment());
  platform::SystemClock clock;
  platform::TextScreen screen;
  const std::unique_ptr<platform::Terminal> terminal = platform::openStandardOutput();
  platform::TerminalPainter painter(screen, clock, *terminal,
                                    platform::painterOptionsFor(*terminal));
  // Nothing changes on the screen during a wait, so paint before sleeping.
  clock.setBeforeSleep([&] { painter.flush(); });

  run::RunOutcome outcome = run::runProgram(core::Host{files, clock, screen});

  painter.finish();
  if (outcome.endedBy != core::FileErrorCode::None) {
    std::fprintf(stderr, "%s\n", run::endMessage(outcome.endedBy).c_str());
  } else if (outcome.interruptedBy != platform::StopKind::None) {
    std::fprintf(stderr, "%s\n", run::interruptMessage(outcome.interruptedBy).c_str());
  }
  return outcome.exitStatus;
} catch (const std::bad_alloc&) {
  // Memory ran out outside the run, before it or while its end was reported:
  // the same end as inside it, told without taking memory.
  std::fputs("tessarv: run ended: out of memory (error 7)\n", stderr);
  return static_cast<int>(tessarv::core::FileErrorCode::OutOfMemory);
}
