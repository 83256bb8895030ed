/*
 * Checks how SIGINT and SIGTERM are recorded by raising them for real in forked children. The
 * parent sees just the number inChild gives back: 0 when the body's checks held, a small number
 * for the check that failed, or 128 plus the signal that ended the child.
 */
#include "platform/interrupt_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace tessarv::platform {
namespace {

// Runs `body` in a child process, so that handlers and signals stay there,
// and gives how the child ended: its exit status, or 128 + the signal.
template <typename Body>
int inChild(Body body) {
  const pid_t child = fork();
  // _exit ends the child here, so it neither goes on into the rest of the test run nor flushes
  // stdio buffers copied from the parent.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(InterruptSignal, RecordsTheSignalThatCame) {
  for (const int signal : {SIGINT, SIGTERM}) {
    EXPECT_EQ(inChild([signal] {
                if (pendingInterrupt() != 0) return 1;
                installInterruptHandlers();
                std::raise(signal);
                if (pendingInterrupt() != signal) return 2;
                clearPendingInterrupt();
                return pendingInterrupt() == 0 ? 0 : 3;
              }),
              0)
        << interruptName(signal);
  }
}

TEST(InterruptSignal, FirstSignalIsTheOneRecorded) {
  EXPECT_EQ(inChild([] {
              installInterruptHandlers();
              std::raise(SIGINT);
              std::raise(SIGTERM);
              return pendingInterrupt() == SIGINT ? 0 : 1;
            }),
            0);
}

TEST(InterruptSignal, SecondSignalEndsTheProgramAtOnce) {
  EXPECT_EQ(inChild([] {
              installInterruptHandlers();
              std::raise(SIGTERM);
              std::raise(SIGTERM);
              // Reached if the second signal did not end the child; the parent then gets 0 instead
              // of 128 + SIGTERM.
              return 0;
            }),
            128 + SIGTERM);
}

TEST(InterruptSignal, SignalIgnoredAtStartStaysIgnored) {
  EXPECT_EQ(inChild([] {
              std::signal(SIGINT, SIG_IGN);
              installInterruptHandlers();
              std::raise(SIGINT);
              // Had SIGINT been recorded it would still be the pending one, so reading SIGTERM
              // below shows that the install left the ignored signal alone.
              std::raise(SIGTERM);
              return pendingInterrupt() == SIGTERM ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace tessarv::platform
