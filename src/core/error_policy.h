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
  // What the host said, when the failure is its answer: "/srv/bbs/files/
  // util/FILES.BBS: Input/output error"; empty otherwise.
  std::string reason;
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
  // `reason` is the host's, when the failure is its answer.
  void handleFileError(FileErrorCode code, std::string_view file = {}, long line = 0,
                       std::string_view reason = {});

  FileErrorCode lastErrorCode() const { return lastErrorCode_; }
  // The host's reason for the latest failure; empty when it gave none.
  const std::string& lastReason() const { return lastReason_; }
  void clearLastErrorCode() {
    lastErrorCode_ = FileErrorCode::None;
    lastReason_.clear();
  }

 private:
  FileErrorCode lastErrorCode_ = FileErrorCode::None;
  std::string lastReason_;
};

}  // namespace tessarv::core
