#include "core/file_probe.h"

namespace tessarv::core {

bool fileExists(Run& run, std::string_view name) {
  run.policy.clearLastErrorCode();
  run.channels.openProbe(Channel::Probe, name);
  run.channels.close(Channel::Probe);
  return run.policy.lastErrorCode() == FileErrorCode::None;
}

}  // namespace tessarv::core
