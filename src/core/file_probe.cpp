#include "core/file_probe.h"

namespace tessarv::core {

bool fileExists(Run& run, std::string_view name) {
  run.policy.clearLastErrorCode();
  run.channels.openProbe(1, name);
  run.channels.close(1);
  return run.policy.lastErrorCode() == FileErrorCode::None;
}

}  // namespace tessarv::core
