/*
 * Answers from the policy's last code, cleared first so that an older failure cannot pass for this
 * open's.
 */
#include "core/file_probe.h"

namespace tessarv::core {

bool fileExists(Channels& channels, ErrorPolicy& policy, std::string_view name) {
  policy.clearLastErrorCode();
  channels.openProbe(Channel::Probe, name);
  channels.close(Channel::Probe);
  return policy.lastErrorCode() == FileErrorCode::None;
}

}  // namespace tessarv::core
