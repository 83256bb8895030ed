// The one program-wide answer to a failure: skip the failed step, or end the
// run at once.
#pragma once

#include <string>
#include <string_view>

#include "core/file_error_code.h"

namespace tessarv::core {

// Where a failure was met, for the line that says why the run ended: the
// file as the board names it ("C:\FILES\UTIL\FILES.BBS"), and the line of it
// that was being read.
struct FilePlace {
  std::string file;  // empty: not known
  long line = 0;     // 0: no line (an open, a write, a close)
};

// Thrown to end the run; caught once, at the top of the run, which closes
// every channel and reports the code.
struct RunEnded {
  FileErrorCode code;
  FilePlace place;  // empty when the failing step named no file
};

class ErrorPolicy {
 public:
  // Records the code. Returns for a skip code (the caller then skips the rest
  // of its step); throws RunEnded, with the file and line the step worked
  // on, for every other code.
  void handleFileError(FileErrorCode code, std::string_view file = {}, long line = 0);

  FileErrorCode lastErrorCode() const { return lastErrorCode_; }
  void clearLastErrorCode() { lastErrorCode_ = FileErrorCode::None; }

 private:
  FileErrorCode lastErrorCode_ = FileErrorCode::None;
};

}  // namespace tessarv::core
