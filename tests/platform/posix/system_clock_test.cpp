#include "platform/system_clock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <limits>

#include "platform/interrupt_signal.h"

namespace tessarv::platform {
namespace {

TEST(SystemClockTest, LocalTimeAgreesWithTheCLibrary) {
  SystemClock clock;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The same clock as the program's: time() reads a coarser one, which can
    // still show the last second when the program's already shows the next.
    const auto seconds = [] {
      timespec t{};
      clock_gettime(CLOCK_REALTIME, &t);
      return t.tv_sec;
    };
    const std::time_t before = seconds();
    const LocalDateTime now = clock.now();
    const std::time_t after = seconds();
    if (before != after) continue;  // a second boundary fell in between: try again
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
    EXPECT_EQ(now.hour, local.tm_hour);
    EXPECT_EQ(now.minute, local.tm_min);
    EXPECT_EQ(now.second, local.tm_sec);
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
    return;
  }
  GTEST_SKIP() << "the clock kept crossing second boundaries";
}

TEST(SystemClockTest, MonotonicClockNeverGoesBack) {
  SystemClock clock;
  double last = clock.monotonicSeconds();
  for (int i = 0; i < 1000; ++i) {
    const double now = clock.monotonicSeconds();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(SystemClockTest, EverySleepLetsTheHookRunFirst) {
  SystemClock clock;
  int calls = 0;
  clock.setBeforeSleep([&calls] { ++calls; });
  clock.sleepFor(0);
  clock.sleepFor(-1);
  clock.sleepFor(std::numeric_limits<double>::quiet_NaN());
  clock.sleepFor(0.000001);
  EXPECT_EQ(calls, 4);
}

// A stop request already there when the wait begins ends it at once: the
// wait would otherwise run its whole length (here cut by the alarm).
TEST(SystemClockTest, AStopRequestAlreadyPendingEndsTheSleepAtOnce) {
  const pid_t child = fork();
  if (child == 0) {
    installInterruptHandlers();
    std::raise(SIGINT);
    alarm(5);
    SystemClock clock;
    clock.sleepFor(3600);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tessarv::platform
