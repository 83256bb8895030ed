/*
 * Checks how stop signals are recorded and when they end the program. Signals are raised for real,
 * so each scenario runs in a forked child, or in a session on a pseudo-terminal, and the parent
 * judges it by how the child ended. Inside a child the order matters: install the handlers, raise,
 * then look at the pending stop.
 */
#include "platform/interrupt_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/posix_terminal.h"
#include "support/pseudo_terminal.h"

namespace tessarv::platform {
namespace {

// Runs `body` in a child process, so that handlers and signals stay there,
// and gives how the child ended: its exit status, or 128 + the signal.
template <typename Body>
int inChild(Body body) {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // program, so nothing buffered there is written twice.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by SIGTERM, which is 15, gives 143, out of reach of the small step numbers the
  // bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(InterruptSignal, RecordsTheSignalThatCame) {
  const struct {
    int signal;
    StopKind kind;
    const char* name;
  } kCases[] = {{SIGINT, StopKind::Interrupt, "SIGINT"},
                {SIGTERM, StopKind::Terminate, "SIGTERM"},
                {SIGHUP, StopKind::HangUp, "SIGHUP"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(inChild([&c] {
                // The number returned names the step that failed, as the child's own expectations
                // would not reach the parent.
                if (pendingStop() != StopKind::None) return 1;
                installInterruptHandlers();
                std::raise(c.signal);
                if (pendingStop() != c.kind) return 2;
                clearPendingStop();
                return pendingStop() == StopKind::None ? 0 : 3;
              }),
              0)
        << c.name;
    EXPECT_EQ(stopName(c.kind), c.name);
  }
}

TEST(InterruptSignal, FirstSignalIsTheOneRecorded) {
  EXPECT_EQ(inChild([] {
              installInterruptHandlers();
              std::raise(SIGINT);
              std::raise(SIGTERM);
              return pendingStop() == StopKind::Interrupt ? 0 : 1;
            }),
            0);
}

TEST(InterruptSignal, SecondSignalEndsTheProgramAtOnce) {
  EXPECT_EQ(inChild([] {
              installInterruptHandlers();
              std::raise(SIGTERM);
              std::raise(SIGTERM);
              // Reached only if the second signal did not end the child; the plain 0 then fails
              // the check.
              return 0;
            }),
            128 + SIGTERM);
}

// The reset text must come out exactly once and the terminal's modes be ordinary again, although
// the session ends by a signal and no destructor runs.
TEST(InterruptSignal, SecondSignalGivesTheTerminalBackFirst) {
  testing::PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal available";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const int result = pty.inSession([signal](int fd) {
      installInterruptHandlers();
      PosixTerminal terminal(fd);
      terminal.claim("<reset>");
      std::raise(signal);
      std::raise(signal);
      return 0;
    });
    EXPECT_EQ(result, 128 + signal);
    EXPECT_TRUE(testing::ordinaryModes(pty.modes())) << signal;
    EXPECT_EQ(pty.output(), "<reset>") << signal;
  }
}

// A handler runs with every handled signal held off, so that a second stop
// request never cuts into a change of the terminal's modes.
TEST(InterruptSignal, EachHandlerHoldsOffEveryHandledSignal) {
  EXPECT_EQ(inChild([] {
              installInterruptHandlers();
              const sigset_t handled = handledSignals();
              for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                struct sigaction installed {};
                if (sigaction(signal, nullptr, &installed) != 0) return 1;
                for (const int other : {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGHUP}) {
                  // sigismember gives 1 for a member, 0 for none and -1 on error, so the
                  // comparison with 1 catches both failures.
                  if (sigismember(&handled, other) != 1) return 2;
                  if (sigismember(&installed.sa_mask, other) != 1) return 3;
                }
              }
              return 0;
            }),
            0);
}

TEST(InterruptSignal, SignalIgnoredAtStartStaysIgnored) {
  EXPECT_EQ(inChild([] {
              std::signal(SIGINT, SIG_IGN);
              installInterruptHandlers();
              std::raise(SIGINT);
              std::raise(SIGTERM);
              // Had SIGINT been handled, it would have been recorded first and the SIGTERM after
              // it would have ended the child.
              return pendingStop() == StopKind::Terminate ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace tessarv::platform
