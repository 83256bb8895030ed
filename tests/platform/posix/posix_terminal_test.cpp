/*
 * Exercises a PosixTerminal on a temporary file, a pipe and a pseudo-terminal: its size and
 * output, the charset it derives from the locale variables, and above all how the modes taken by a
 * claim are given back by a release, a stop, an emergency or an abort. Tests that claim the
 * terminal run their body through inSession, and compare the number that comes back, since the
 * body may stop or end its own process. Inside a body, each failed check returns its own number,
 * and the modes and output can be examined again from outside once it has ended.
 */
#include "platform/posix/posix_terminal.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/interrupt_signal.h"
#include "platform/posix/system_calls.h"
#include "support/pseudo_terminal.h"

namespace tessarv::platform {
namespace {

using testing::ordinaryModes;
using testing::PseudoTerminal;
using testing::quietModes;

// Plain text in place of a real escape sequence, so the output shows whether the reset was
// written: empty for no reset, exactly this text for one.
constexpr std::string_view kReset = "<reset>";

// Typed input waiting to be read on the terminal.
int waitingInput(int fd) {
  // Stays -1 if the ioctl fails, which satisfies neither the checks for an empty queue nor those
  // for waiting input.
  int count = -1;
  ioctl(fd, FIONREAD, &count);
  return count;
}

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would run on.
#define SKIP_WITHOUT_PTY(pty) \
  if (!(pty).ok()) GTEST_SKIP() << "no pseudo-terminal available"

TEST(PosixTerminalTest, AFileIsNoTerminal) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  PosixTerminal output(fileno(file));
  EXPECT_FALSE(output.isTerminal());
  EXPECT_EQ(output.size(), std::nullopt);
  EXPECT_TRUE(output.write("plain"));
  EXPECT_FALSE(output.takeEvents().resized);
  // The terminal wrote through the descriptor, which shares its offset with the stream, so reading
  // has to start again from the beginning.
  std::rewind(file);
  // Zeroed and longer than the five bytes read, so the text is terminated for the string
  // comparison.
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 5u);
  EXPECT_STREQ(text, "plain");
  std::fclose(file);
}

TEST(PosixTerminalTest, SizeAndOutputOfATerminal) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  PosixTerminal terminal(pty.slave());
  EXPECT_TRUE(terminal.isTerminal());
  winsize window{};
  window.ws_row = 43;
  window.ws_col = 132;
  ASSERT_EQ(ioctl(pty.master(), TIOCSWINSZ, &window), 0);
  EXPECT_EQ(terminal.size(), (TerminalSize{43, 132}));
  window = winsize{};  // some terminals tell nothing
  ASSERT_EQ(ioctl(pty.master(), TIOCSWINSZ, &window), 0);
  EXPECT_EQ(terminal.size(), std::nullopt);
  EXPECT_TRUE(terminal.write("\x1b[1;1Hframe"));
  EXPECT_EQ(pty.output(), "\x1b[1;1Hframe");
}

TEST(PosixTerminalTest, AReaderThatWentAwayFailsTheWriteWithoutASignal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With no reader left, a write fails with EPIPE and by default raises SIGPIPE, which would end
  // the test program.
  close(ends[0]);
  PosixTerminal output(ends[1]);
  EXPECT_FALSE(output.write("lost"));
  // Surviving the write shows that no signal was delivered; this shows that none was left blocked
  // and pending either, to strike later.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  close(ends[1]);
}

TEST(PosixTerminalTest, HostCharsetFollowsTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    Charset charset;
  };
  // A null pointer means the variable is unset, not empty.
  const Case cases[] = {
      {"C.UTF-8", nullptr, nullptr, Charset::Utf8},
      {"C", nullptr, "C.UTF-8", Charset::Ascii},     // LC_ALL wins
      {nullptr, "C.UTF-8", "C", Charset::Utf8},      // then LC_CTYPE
      {nullptr, nullptr, "C.UTF-8", Charset::Utf8},  // then LANG
      {nullptr, nullptr, "POSIX", Charset::Ascii},
      {nullptr, nullptr, nullptr, Charset::Ascii},
      {nullptr, nullptr, "xx_YY.utf8", Charset::Utf8},  // not installed: its name decides
      {nullptr, nullptr, "xx_YY.ISO-8859-1", Charset::Ascii},
  };
  // In a child, so the test program's environment stays as it is.
  const pid_t child = fork();
  if (child == 0) {
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string localeBefore = std::setlocale(LC_CTYPE, nullptr);
    int index = 1;
    for (const Case& c : cases) {
      auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
          setenv(name, value, 1);
        } else {
          unsetenv(name);
        }
      };
      set("LC_ALL", c.lcAll);
      set("LC_CTYPE", c.lcCtype);
      set("LANG", c.lang);
      // Exit codes count from 1 so that 0 remains free for success. _exit skips the exit handlers
      // and stream buffers inherited from the test program.
      if (PosixTerminal(STDERR_FILENO).hostCharset() != c.charset) _exit(index);
      ++index;
    }
    _exit(std::setlocale(LC_CTYPE, nullptr) == localeBefore ? 0 : 99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case that failed, counted from 1 (99: locale changed)";
}

TEST(PosixTerminalTest, ClaimTurnsEchoAndLinesOffAndReleaseDiscardsTypedKeys) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([&pty](int fd) {
    PosixTerminal terminal(fd);
    terminal.claim(kReset);
    if (!quietModes(pty.modes())) return 1;
    pty.type("rm -rf x\r");
    // Gives the typed bytes time to reach the slave side.
    usleep(20000);
    // Without input known to be waiting, the empty queue after the release would prove nothing.
    if (waitingInput(fd) <= 0) return 2;
    terminal.release();
    if (!ordinaryModes(pty.modes())) return 3;
    if (waitingInput(fd) != 0) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(pty.output(), "") << "an ordinary release writes no reset";
}

TEST(PosixTerminalTest, OutsideTheForegroundTheModesStayAndNothingStops) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([&pty](int) {
    const pid_t background = fork();
    if (background == 0) {
      setpgid(0, 0);  // a job of its own, not the terminal's foreground
      PosixTerminal terminal(pty.slave());
      terminal.claim(kReset);
      const bool untouched = ordinaryModes(pty.modes());
      pty.type("typed\r");
      usleep(20000);
      terminal.release();
      // A release that discarded input from the background would take keys meant for the
      // foreground job, so the typed line must still be there.
      _exit(untouched && waitingInput(pty.slave()) > 0 ? 0 : 1);
    }
    int status = 0;
    // WUNTRACED makes the wait return for a stopped child too; otherwise a stop would hang the
    // test instead of failing it.
    waitpid(background, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(background, SIGKILL);
      return 2;  // stopped by SIGTTOU
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
  });
  EXPECT_EQ(result, 0);
}

TEST(PosixTerminalTest, ResizeAndContinueAreReportedOnce) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([](int fd) {
    PosixTerminal terminal(fd);
    terminal.claim(kReset);
    raise(SIGWINCH);
    TerminalEvents events = terminal.takeEvents();
    if (!events.resized || events.resumed) return 1;
    raise(SIGCONT);
    events = terminal.takeEvents();
    if (events.resized || !events.resumed) return 2;
    // Taking the events clears them, so a further call with no new signal reports neither.
    events = terminal.takeEvents();
    if (events.resized || events.resumed) return 3;
    terminal.release();
    raise(SIGWINCH);  // ignored again, as before the claim
    events = terminal.takeEvents();
    return events.resized ? 4 : 0;
  });
  EXPECT_EQ(result, 0);
}

// As a shell does with a job: the run in a process group of its own in the
// terminal's foreground, stopped by Ctrl-Z and continued.
TEST(PosixTerminalTest, CtrlZGivesTheTerminalBackAndTheContinueTakesItAgain) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([&pty](int fd) {
    // The job inherits this, so its tcsetpgrp call, made from a group not yet in the foreground,
    // does not stop it.
    std::signal(SIGTTOU, SIG_IGN);  // the "shell" takes the terminal back and forth
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(fd, getpgrp());
      PosixTerminal terminal(fd);
      terminal.claim(kReset);
      if (!quietModes(pty.modes())) _exit(10);
      // Returns only after the parent has sent SIGCONT, so the checks below see the state after
      // the continue.
      raise(SIGTSTP);  // Ctrl-Z
      const TerminalEvents events = terminal.takeEvents();
      if (!events.resumed) _exit(11);
      if (!quietModes(pty.modes())) _exit(12);
      terminal.release();
      _exit(ordinaryModes(pty.modes()) ? 0 : 13);
    }
    setpgid(job, job);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return 1;
    // Examined while the job is stopped, when a shell would be using the terminal.
    if (!ordinaryModes(pty.modes())) return 2;
    if (pty.output() != kReset) return 3;
    kill(job, SIGCONT);
    waitpid(job, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
  });
  EXPECT_EQ(result, 0);
}

TEST(PosixTerminalTest, EmergencyRestoreGivesTheTerminalBack) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([&pty](int fd) {
    restoreTerminalInEmergency();  // no claim: nothing to do
    PosixTerminal terminal(fd);
    terminal.claim(kReset);
    // Echo is off after the claim, so this text does not appear in the output compared at the end.
    pty.type("typed\r");
    usleep(20000);
    restoreTerminalInEmergency();
    if (!ordinaryModes(pty.modes())) return 1;
    return waitingInput(fd) == 0 ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(pty.output(), kReset);
}

TEST(PosixTerminalTest, EachTerminalHandlerHoldsOffEveryHandledSignal) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([](int fd) {
    PosixTerminal terminal(fd);
    terminal.claim(kReset);
    for (const int signal : {SIGWINCH, SIGCONT, SIGTSTP}) {
      struct sigaction installed {};
      // A null new action only reads the installed one.
      if (sigaction(signal, nullptr, &installed) != 0) return 1;
      for (const int other : {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGHUP}) {
        // One handler interrupted by another could leave the modes half changed.
        if (sigismember(&installed.sa_mask, other) != 1) return 2;
      }
    }
    return 0;
  });
  EXPECT_EQ(result, 0);
}

// The terminal's modes as the system sets them, with a second stop request
// (the first was recorded) that comes while the quiet modes are being taken.
// The claim's own attempt fails, so that the continue takes the modes anew.
class SecondStopWhileTakingModes : public SystemCalls {
 public:
  // Call 1 is the claim's and fails with EIO; call 2 comes from the continue and raises SIGINT
  // just after the modes are set; later calls pass straight through.
  int tcsetattr(int fd, int actions, const termios* modes) override {
    calls_ = calls_ + 1;
    if (calls_ == 1) {
      errno = EIO;
      return -1;
    }
    const int result = ::tcsetattr(fd, actions, modes);
    if (calls_ == 2) raise(SIGINT);
    return result;
  }

 private:
  // Changed both in ordinary code and inside a signal handler.
  volatile std::sig_atomic_t calls_ = 0;
};

TEST(PosixTerminalTest, AStopRequestWhileTheModesAreTakenStillGivesThemBack) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([](int fd) {
    installInterruptHandlers();
    SecondStopWhileTakingModes calls;
    PosixTerminal terminal(fd, calls);
    terminal.claim(kReset);
    raise(SIGINT);  // recorded
    raise(SIGCONT);
    return 0;  // not reached: the second SIGINT ends the program
  });
  EXPECT_EQ(result, 128 + SIGINT);
  EXPECT_TRUE(ordinaryModes(pty.modes()));
}

TEST(PosixTerminalTest, TerminateGivesTheTerminalBackAndAborts) {
  PseudoTerminal pty;
  SKIP_WITHOUT_PTY(pty);
  const int result = pty.inSession([&pty](int fd) {
    PosixTerminal terminal(fd);
    terminal.claim(kReset);
    if (!quietModes(pty.modes())) return 1;
    // No unwinding happens here, so the terminal's destructor cannot be what restores the modes.
    std::terminate();
  });
  EXPECT_EQ(result, 128 + SIGABRT);
  EXPECT_TRUE(ordinaryModes(pty.modes()));
  EXPECT_EQ(pty.output(), kReset);
}

}  // namespace
}  // namespace tessarv::platform
