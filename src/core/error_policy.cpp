#include "core/error_policy.h"

namespace tessarv::core {

void ErrorPolicy::handleFileError(FileErrorCode code) {
  lastErrorCode_ = code;
  if (!isSkipCode(code)) throw RunEnded{code};
}

}  // namespace tessarv::core
