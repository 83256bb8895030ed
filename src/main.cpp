// tessarv: builds ALLFILES.LST and NEWFILES.LST in the current directory.
#include <cstdio>
#include <new>

#include "platform/interrupt_signal.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal_painter.h"
#include "platform/text_screen.h"
#include "run/program_run.h"

int main() try {
  using namespace tessarv;
  // Ctrl-C, SIGTERM and SIGHUP stop the run at its next safe point, so the
  // earlier lists stay and the terminal is left sane.
  platform::installInterruptHandlers();
  platform::PosixFileSystem files(platform::PosixFileSystem::driveMapFromEnvironment());
  // Before the screen: a second run changes nothing, not even the terminal.
  const run::RunLockResult lock = run::takeRunLock(files);
  if (lock.refused) {
    std::fprintf(stderr, "%s\n", lock.message.c_str());
    return 1;
  }
  platform::SystemClock clock;
  platform::TextScreen screen;
  platform::TerminalPainter painter(screen, clock, platform::detectPainterOptions());
  // Nothing changes on the screen during a wait, so paint before sleeping.
  clock.setBeforeSleep([&] { painter.flush(); });

  run::RunOutcome outcome = run::runProgram(core::Host{files, clock, screen}, lock.lock.get());

  painter.finish();
  for (const std::string& line : outcome.messages) std::fprintf(stderr, "%s\n", line.c_str());
  return outcome.exitStatus;
} catch (const std::bad_alloc&) {
  // Memory ran out outside the run, before it or while its end was reported:
  // the same end as inside it, told without taking memory.
  std::fputs("tessarv: run ended: out of memory (error 7)\n", stderr);
  return static_cast<int>(tessarv::core::FileErrorCode::OutOfMemory);
}
