// How far the run has got, in a few figures: what a terminal too small for
// the 80x25 screen shows instead of it, on one status line.
#pragma once

#include <string>

namespace tessarv::console {

struct RunProgress {
  int areasStarted = 0;
  std::string areaDescription;  // of the latest area started; code page 437
  long lineNumber = 0;          // lines read so far in the current pass over its FILES.BBS
  float listedAll = 0;
  float listedNew = 0;
};

}  // namespace tessarv::console
