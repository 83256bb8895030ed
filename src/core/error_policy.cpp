/*
 * Stores the failure's code and reason before deciding between returning and throwing, so both
 * stay readable either way.
 */
#include "core/error_policy.h"

namespace tessarv::core {

void ErrorPolicy::handleFileError(FileErrorCode code, std::string_view file, long line,
                                  std::string_view reason) {
  lastErrorCode_ = code;
  lastReason_.assign(reason);
  if (!isSkipCode(code)) {
    throw RunEnded{code, FilePlace{std::string(file), line, std::string(reason)}};
  }
}

}  // namespace tessarv::core
