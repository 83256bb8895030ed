/*
 * Turns a pending stop request into an exception, and otherwise simply returns.
 */
#include "core/interruption.h"

namespace tessarv::core {

void stopIfInterrupted() {
  if (const platform::StopKind kind = platform::pendingStop(); kind != platform::StopKind::None) {
    throw RunInterrupted{kind};
  }
}

}  // namespace tessarv::core
