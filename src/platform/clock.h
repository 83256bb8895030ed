// The host's clocks: the local calendar date and time of day, and a monotonic
// seconds clock for waits.
#pragma once

namespace tessarv::platform {

struct LocalDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() = 0;
  // Seconds on a clock that never jumps (midnight and clock changes included).
  virtual double monotonicSeconds() = 0;
  // Sleeps for about `seconds`; a test clock advances itself instead.
  virtual void sleepFor(double seconds) = 0;
};

}  // namespace tessarv::platform
