// A clock for tests: the calendar time is set by the test, and the monotonic
// time moves only when the code under test sleeps or the test advances it, so
// no test ever waits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/clock.h"

namespace tessarv::testing {

class FakeClock : public platform::Clock {
 public:
  platform::LocalDateTime now() override { return now_; }
  double monotonicSeconds() override { return monotonic_; }

  // Strict: a negative or non-finite sleep is a fault of the caller, and a
  // caller that sleeps past the limit is taken to be stuck and stopped.
  void sleepFor(double seconds) override {
    if (!std::isfinite(seconds) || seconds < 0) {
      ADD_FAILURE() << "sleepFor(" << seconds << ")";
      return;
    }
    ++sleepCalls_;
    slept_ += seconds;
    monotonic_ += seconds;
    if (slept_ > sleepLimit_) throw std::runtime_error("FakeClock: slept past the limit");
  }

  void setNow(const platform::LocalDateTime& now) { now_ = now; }
  void advance(double seconds) { monotonic_ += seconds; }
  void setSleepLimit(double seconds) { sleepLimit_ = seconds; }

  double totalSlept() const { return slept_; }
  int sleepCalls() const { return sleepCalls_; }

 private:
  platform::LocalDateTime now_{};
  double monotonic_ = 1000.0;  // not zero, so code that assumes a zero start is caught
  double slept_ = 0;
  double sleepLimit_ = 3600;
  int sleepCalls_ = 0;
};

}  // namespace tessarv::testing
