/*
 * Probes by opening and closing channel 1; clearing first keeps an older failure from counting.
 */
#include "run/run_state.h"

namespace tessarv::run {

bool fileExists(Run& run, std::string_view name) {
  run.policy.clearLastErrorCode();
  run.channels.openProbe(1, name);
  run.channels.close(1);
  return run.policy.lastErrorCode() == FileErrorCode::kNone;
}

}  // namespace tessarv::run
