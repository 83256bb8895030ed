// The one program-wide answer to a failure: skip the failed step, or end the
// run at once.
#pragma once

#include "core/file_error_code.h"

namespace tessarv::core {

// Thrown to end the run; caught once, at the top of the run, which closes
// every channel and reports the code.
struct RunEnded {
  FileErrorCode code;
};

class ErrorPolicy {
 public:
  // Records the code. Returns for a skip code (the caller then skips the rest
  // of its step); throws RunEnded for every other code.
  void handleFileError(FileErrorCode code);

  FileErrorCode lastErrorCode() const { return lastErrorCode_; }
  void clearLastErrorCode() { lastErrorCode_ = FileErrorCode::None; }

 private:
  FileErrorCode lastErrorCode_ = FileErrorCode::None;
};

}  // namespace tessarv::core
