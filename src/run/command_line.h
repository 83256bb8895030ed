// The command line: the arguments in, what the program is to do out. Parsing
// touches nothing but the arguments, so every case can be tried without a
// run. Every option is one row of the table in command_line.cpp, which gives
// its names, its value, its help line and what it sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace tessarv::run {

struct CommandLine {
  enum class Action {
    Run,          // build the lists
    ShowHelp,     // the usage on standard output, exit 0
    ShowVersion,  // versionText() on standard output, exit 0
    UsageError,   // usageErrorText(error) on standard error, exit 2
  };
  Action action = Action::Run;
  // UsageError: the one-line reason, e.g. "unrecognized option '--frob'".
  std::string error;
  // -C DIR, in the order given; each is entered from the one before, as
  // make -C does, before anything is read.
  std::vector<std::string> directories;
  core::RunOptions options;
};

// `argv` as main() receives it, argv[0] the program's name. A usage error
// wins over -h and -V wherever it stands; -h wins over -V.
CommandLine parseCommandLine(int argc, char* const argv[]);

// The help text, one line per option; ends in a newline.
std::string usageText();

// What a usage error prints, as GNU tools do: the reason on one line and a
// pointer to --help, so that a mistyped cron line mails two lines, not the
// whole usage.
std::string usageErrorText(std::string_view reason);

// "tessarv 1.0.0" and a newline; the number is the build's, as in the lists'
// footer.
std::string versionText();

}  // namespace tessarv::run
