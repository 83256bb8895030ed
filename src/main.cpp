// tessarv: builds ALLFILES.LST and NEWFILES.LST in the current directory.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "console/terminal_painter.h"
#include "console/text_screen.h"
#include "platform/host_file_system.h"
#include "platform/interrupt_signal.h"
#include "platform/process_start.h"
#include "platform/standard_error.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "platform/working_directory.h"
#include "run/command_line.h"
#include "run/program_run.h"

namespace {

constexpr int kUsageErrorStatus = 2;

int usageError(const std::string& reason) {
  std::fputs(tessarv::run::usageErrorText(reason).c_str(), stderr);
  return kUsageErrorStatus;
}

}  // namespace

int main(int argc, char* argv[]) try {
  using namespace tessarv;
  platform::prepareProcess();
  const run::CommandLine line = run::parseCommandLine(argc, argv);
  switch (line.action) {
    case run::CommandLine::Action::ShowHelp:
      std::fputs(run::usageText().c_str(), stdout);
      return 0;
    case run::CommandLine::Action::ShowVersion:
      std::fputs(run::versionText().c_str(), stdout);
      return 0;
    case run::CommandLine::Action::UsageError:
      return usageError(line.error);
    case run::CommandLine::Action::Run:
      break;
  }
  // Before the drive map is read, so that relative drive folders are taken
  // from the directory entered.
  for (const std::string& directory : line.directories) {
    std::string reason;
    if (!platform::enterDirectory(directory, reason)) {
      // The host's reason says what is wrong; the usage would not help.
      std::fprintf(stderr, "tessarv: cannot enter directory '%s': %s\n", directory.c_str(),
                   reason.c_str());
      return kUsageErrorStatus;
    }
  }

  // Ctrl-C, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and closing the console) stop the run
  // at its next safe point, so the earlier lists stay and the terminal is left sane.
  platform::installInterruptHandlers();
  const std::unique_ptr<platform::FileSystem> files =
      platform::makeHostFileSystem(platform::driveMapFromEnvironment());
  // Before the screen: a second run changes nothing, not even the terminal.
  const run::RunLockResult lock = run::takeRunLock(*files);
  if (lock.refused) {
    platform::writeStandardError(lock.report);
    return 1;
  }
  platform::SystemClock clock;
  console::TextScreen screen;
  const std::unique_ptr<platform::Terminal> terminal = platform::openStandardOutput();
  console::PainterOptions paint = console::painterOptionsFor(*terminal);
  paint.quiet = line.options.quiet;
  console::TerminalPainter painter(screen, clock, *terminal, paint);
  // Nothing changes on the screen during a wait, so paint before sleeping.
  clock.setBeforeSleep([&] { painter.flush(); });

  run::RunOutcome outcome =
      run::runProgram(core::Host{*files, clock, screen}, line.options, lock.lock.get());

  painter.finish();
  if (!paint.unknownCharset.empty()) {
    std::fprintf(stderr, "tessarv: warning: TESSARV_CHARSET=%s is not utf-8, ascii or cp437\n",
                 paint.unknownCharset.c_str());
  }
  outcome.writeReport(platform::writeStandardError);
  return outcome.exitStatus;
} catch (const std::bad_alloc&) {
  // Memory ran out outside the run, before it or while its end was reported:
  // the same end as inside it, told without taking memory.
  std::fputs("tessarv: run ended: out of memory (error 7)\n", stderr);
  return static_cast<int>(tessarv::core::FileErrorCode::OutOfMemory);
}
