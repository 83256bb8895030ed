/*
 * Gives the local date and time for stamps, a steady count of seconds for measuring spans, and a
 * sleep that a stop can cut short. The steady count has no fixed zero, so only differences between
 * two readings mean anything.
 */
#include "platform/system_clock.h"

#include <windows.h>

#include "platform/windows/interrupt_signal.h"

namespace tessarv::platform {

namespace {

double counterFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(frequency.QuadPart);
}

}  // namespace

LocalDateTime SystemClock::now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  LocalDateTime result;
  result.year = local.wYear;
  result.month = local.wMonth;
  result.day = local.wDay;
  result.hour = local.wHour;
  result.minute = local.wMinute;
  result.second = local.wSecond;
  // Rounded down to 0 to 99: 987 ms gives 98.
  result.hundredths = local.wMilliseconds / 10;
  return result;
}

double SystemClock::monotonicSeconds() {
  static const double frequency = counterFrequency();  // fixed at boot
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / frequency;
}

void SystemClock::sleepFor(double seconds) {
  // Runs before the test below, so a sleep of zero seconds calls it too.
  if (beforeSleep_) beforeSleep_();
  if (!(seconds > 0)) return;  // also NaN
  sleepUnlessStopped(seconds);
}

}  // namespace tessarv::platform
