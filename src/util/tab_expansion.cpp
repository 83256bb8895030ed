/*
 * Takes the output's length as the current column: after "abc" a tab adds 5 blanks, at column 8 it
 * adds 8.
 */
#include "util/tab_expansion.h"

namespace tessarv::util {

std::string expandTabs(std::string_view line) {
  constexpr std::size_t kTabStop = 8;
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c == '\t') {
      out.append(kTabStop - out.size() % kTabStop, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tessarv::util
