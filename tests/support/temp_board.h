// A board in a fresh temporary directory, and running the built program in it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tessarv::testing {

struct ProgramResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// Runs the built program in `directory` with output not a terminal.
// `environment` entries ("NAME=value") are added to the current environment;
// `arguments` follow the program's name. `launcher`, when given, is a command
// that runs the program (its path and arguments follow it), such as setpriv
// with other user ids.
ProgramResult runProgramIn(const std::string& directory,
                           const std::vector<std::string>& environment = {},
                           const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& launcher = {});

// The built program started as by runProgramIn and not yet waited for.
class StartedProgram {
 public:
  StartedProgram(const std::string& directory, const std::vector<std::string>& environment = {},
                 const std::vector<std::string>& arguments = {},
                 const std::vector<std::string>& launcher = {});
  ~StartedProgram();  // waits for it, when finish() was not called
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the program to end.
  ProgramResult finish();

 private:
  TempDir scratch_;
  pid_t pid_ = -1;
};

// The names beginning with "." in `directory`, sorted, but the run's own
// lock file: what a run leaves beside its lists only when it is killed.
std::vector<std::string> leftoverFiles(const std::string& directory);

// A board of one area whose FILES.BBS lists `entries` entries of one file,
// "ONE.ZIP [1] Entry N", for runs that take a while.
void writeBigBoard(const TempDir& board, int entries);

// CP437 text as the UTF-8 that the program prints for its final screen.
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace tessarv::testing
