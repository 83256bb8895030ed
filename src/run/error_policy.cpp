/*
 * Stores the code first, so it stays readable even when RunEnded is thrown.
 */
#include "run/error_policy.h"

namespace tessarv::run {

void ErrorPolicy::handleFileError(FileErrorCode code) {
  lastErrorCode_ = code;
  if (!isSkipCode(code)) throw RunEnded{code};
}

}  // namespace tessarv::run
