// Tabs read as a terminal shows them, for FILES.BBS lines.
#pragma once

#include <string>
#include <string_view>

namespace tessarv::util {

// The line with each tab at 0-based column k replaced by 8 - (k mod 8)
// blanks, so that the text after it starts at the next multiple of 8. A
// column is one byte (one code page 437 character): expand a UTF-8 line after
// converting it.
std::string expandTabs(std::string_view line);

}  // namespace tessarv::util
