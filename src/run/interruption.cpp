/*
 * Turns a pending stop signal into a RunInterrupted exception; otherwise simply returns.
 */
#include "run/interruption.h"

#include "platform/interrupt_signal.h"

namespace tessarv::run {

void stopIfInterrupted() {
  if (const int signal = platform::pendingInterrupt(); signal != 0) throw RunInterrupted{signal};
}

}  // namespace tessarv::run
