// The host's clocks: local time from the system, CLOCK_MONOTONIC for waits.
#pragma once

#include <functional>
#include <utility>

#include "platform/clock.h"

namespace tessarv::platform {

class SystemClock : public Clock {
 public:
  LocalDateTime now() override;
  double monotonicSeconds() override;
  // Ends early when a stop signal has come (see interrupt_signal.h).
  void sleepFor(double seconds) override;

  // Called before every sleep, and again when a signal cut the sleep short.
  // The program paints its screen lazily; a wait is the moment for the
  // terminal to catch up with what was drawn last.
  void setBeforeSleep(std::function<void()> hook) { beforeSleep_ = std::move(hook); }

 private:
  std::function<void()> beforeSleep_;
};

}  // namespace tessarv::platform
