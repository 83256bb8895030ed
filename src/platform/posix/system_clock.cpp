#include "platform/system_clock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

#include "platform/interrupt_signal.h"

namespace tessarv::platform {

LocalDateTime SystemClock::now() {
  timespec realtime{};
  clock_gettime(CLOCK_REALTIME, &realtime);
  std::tm local{};
  const std::time_t seconds = realtime.tv_sec;
  localtime_r(&seconds, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.hundredths = static_cast<int>(realtime.tv_nsec / 10'000'000);
  return result;
}

double SystemClock::monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SystemClock::sleepFor(double seconds) {
  if (beforeSleep_) beforeSleep_();
  // A stop request that came before the wait ends it before it begins.
  if (!(seconds > 0) || pendingStop() != StopKind::None) return;  // also NaN
  constexpr double kLongestSleep = 1e9;  // keeps the conversion below in range
  double whole = 0;
  const double fraction = std::modf(std::min(seconds, kLongestSleep), &whole);
  timespec request{};
  request.tv_sec = static_cast<std::time_t>(whole);
  request.tv_nsec = static_cast<long>(fraction * 1e9);
  timespec remaining{};
  // A signal cuts a sleep short; sleep on for the rest, unless it asked the
  // program to stop. The hook runs again first: a resize or a return from
  // Ctrl-Z wants the screen painted now, not after the wait.
  while (nanosleep(&request, &remaining) == -1 && errno == EINTR &&
         pendingStop() == StopKind::None) {
    if (beforeSleep_) beforeSleep_();
    request = remaining;
  }
}

}  // namespace tessarv::platform
