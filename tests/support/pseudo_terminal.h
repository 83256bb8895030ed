// A pseudo-terminal for tests of the POSIX terminal code, and a child process
// that has it as its controlling terminal, in the terminal's foreground (a
// session of its own), so that terminal modes, job control and signals stay
// out of the test program.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

namespace tessarv::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();  // check ok() before use
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return slave_ >= 0; }
  // The program's side; the test keeps it open, so the terminal's modes
  // outlive a child.
  int slave() const { return slave_; }
  int master() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }

  termios modes() const;
  // Keys typed on the terminal.
  void type(const std::string& keys) const;
  // What the program wrote, as far as it has arrived within a short while.
  std::string output() const;

  // Runs `body` in a child process whose controlling terminal this is, and
  // gives how it ended: its exit status, or 128 + the signal that ended it.
  int inSession(const std::function<int(int fd)>& body) const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Local modes without echo and without canonical input.
inline bool quietModes(const termios& modes) {
  return (modes.c_lflag & (ECHO | ICANON)) == 0;
}
inline bool ordinaryModes(const termios& modes) {
  return (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

}  // namespace tessarv::testing
