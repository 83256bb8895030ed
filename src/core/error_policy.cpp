#include "core/error_policy.h"

namespace tessarv::core {

void ErrorPolicy::handleFileError(FileErrorCode code, std::string_view file, long line) {
  lastErrorCode_ = code;
  if (!isSkipCode(code)) throw RunEnded{code, FilePlace{std::string(file), line}};
}

}  // namespace tessarv::core
